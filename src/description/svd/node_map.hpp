// A map from XML nodes to small values, for the lookups the SVD reader makes once per element
// it passes: a FibonacciTable keyed by the node's address.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <type_traits>

#include "description/memory/fibonacci_table.hpp"

namespace silkmap::parsers::svd {

template <class Value>
class NodeMap {
  static_assert(std::is_trivially_copyable_v<Value>);

 public:
  // The value of `node`, or nullptr when it has none.
  const Value* find(const pugi::xml_node_struct* node) const {
    if (table_.empty()) return nullptr;
    const Slot& slot = table_.probe(key_of(node));
    return slot.used() ? &slot.value : nullptr;
  }

  // Sets the value of `node`, which must not be null; false when the memory is not there.
  [[nodiscard]] bool insert(const pugi::xml_node_struct* node, const Value& value) {
    if (!table_.reserve(table_.size() + 1)) return false;
    table_.claim(key_of(node)) = Slot{node, value};
    return true;
  }

 private:
  struct Slot {
    const pugi::xml_node_struct* node;
    Value value;

    bool used() const { return node != nullptr; }
    std::uint64_t key() const { return key_of(node); }
  };

  static std::uint64_t key_of(const pugi::xml_node_struct* node) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
  }

  // The first table holds 768 nodes, the elements of a small file.
  FibonacciTable<Slot> table_{1024};
};

}  // namespace silkmap::parsers::svd
