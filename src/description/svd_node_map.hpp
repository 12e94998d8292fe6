// A map from XML nodes to small values, for the lookups the SVD reader makes once per element
// it passes: open addressing in one flat table, with a multiplicative hash of the node's
// address, so a lookup is a multiplication and a probe or two instead of a division and a
// walk along a chain of separately allocated entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace silkmap::parsers::svd {

template <class Value>
class NodeMap {
public:
  // The value of `node`, or nullptr when it has none.
  const Value* find(const pugi::xml_node_struct* node) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(node);; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (slot.key == node) return &slot.value;
      if (slot.key == nullptr) return nullptr;
    }
  }

  // Sets the value of `node`, which must not be null.
  void insert(const pugi::xml_node_struct* node, Value value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = home(node);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (slot.key == nullptr) ++count_;
      if (slot.key == nullptr || slot.key == node) {
        slot.key = node;
        slot.value = std::move(value);
        return;
      }
    }
  }

private:
  struct Slot {
    const pugi::xml_node_struct* key = nullptr;
    Value value{};
  };

  std::size_t mask() const { return slots_.size() - 1; }

  // Fibonacci hashing: the top bits of the product are the best mixed.
  std::size_t home(const pugi::xml_node_struct* node) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> shift_);
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size >>= 1) --shift_;
    count_ = 0;
    for (Slot& slot : old) {
      if (slot.key != nullptr) insert(slot.key, std::move(slot.value));
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;
};

}  // namespace silkmap::parsers::svd
