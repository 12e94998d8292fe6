// A map from elements of an outline to small values, for the lookups the SVD reader makes
// once per element it passes: a FibonacciTable keyed by the element's number.
#pragma once

#include <cstdint>
#include <type_traits>

#include "description/memory/fibonacci_table.hpp"
#include "description/svd/outline.hpp"

namespace silkmap::parsers::svd {

template <class Value>
class NodeMap {
  static_assert(std::is_trivially_copyable_v<Value>);

 public:
  // The value of `node`, or nullptr when it has none.
  const Value* find(Node node) const {
    if (table_.empty()) return nullptr;
    const Slot& slot = table_.probe(node);
    return slot.used() ? &slot.value : nullptr;
  }

  // Sets the value of `node`, which must not be kNoNode; false when the memory is not there.
  [[nodiscard]] bool insert(Node node, const Value& value) {
    if (!table_.reserve(table_.size() + 1)) return false;
    table_.claim(node) = Slot{node, value};
    return true;
  }

  std::size_t size() const { return table_.size(); }

 private:
  struct Slot {
    Node node;
    Value value;

    bool used() const { return node != kNoNode; }
    std::uint64_t key() const { return node; }
  };

  // Most maps hold a few elements, those met a second time: the first table is a page or two,
  // and every slot of a larger one would be a page the first inserts touch.
  FibonacciTable<Slot> table_{64};
};

}  // namespace silkmap::parsers::svd
