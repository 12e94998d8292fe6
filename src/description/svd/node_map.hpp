// A map from XML nodes to small values, for the lookups the SVD reader makes once per element
// it passes: open addressing in one flat table, with a multiplicative hash of the node's
// address, so a lookup is a multiplication and a probe or two instead of a division and a
// walk along a chain of separately allocated entries. The table sits in pages of its own,
// apart from the heap that the XML document lives in, as the description's records do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <type_traits>
#include <utility>

#include "description/memory/flat_array.hpp"

namespace silkmap::parsers::svd {

template <class Value>
class NodeMap {
  static_assert(std::is_trivially_copyable_v<Value>);

 public:
  NodeMap() = default;
  NodeMap(const NodeMap&) = delete;
  NodeMap& operator=(const NodeMap&) = delete;
  ~NodeMap() {
    if (slots_ != nullptr) pages::unmap(slots_, bytes_);
  }

  // The value of `node`, or nullptr when it has none.
  const Value* find(const pugi::xml_node_struct* node) const {
    if (slots_ == nullptr) return nullptr;
    for (std::size_t i = home(node);; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (slot.key == node) return &slot.value;
      if (slot.key == nullptr) return nullptr;
    }
  }

  // Sets the value of `node`, which must not be null; false when the memory is not there.
  [[nodiscard]] bool insert(const pugi::xml_node_struct* node, const Value& value) {
    if ((count_ + 1) * 4 > capacity_ * 3 && !grow()) return false;  // at most 3/4 full
    place(node, value);
    return true;
  }

 private:
  struct Slot {
    const pugi::xml_node_struct* key;
    Value value;
  };

  std::size_t mask() const { return capacity_ - 1; }

  // Fibonacci hashing: the top bits of the product are the best mixed.
  std::size_t home(const pugi::xml_node_struct* node) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> shift_);
  }

  void place(const pugi::xml_node_struct* node, const Value& value) {
    for (std::size_t i = home(node);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (slot.key == nullptr) ++count_;
      if (slot.key == nullptr || slot.key == node) {
        slot.key = node;
        slot.value = value;
        return;
      }
    }
  }

  bool grow() {
    const std::size_t capacity = capacity_ == 0 ? 1024 : capacity_ * 2;
    std::size_t bytes = capacity * sizeof(Slot);
    auto* fresh = static_cast<Slot*>(pages::map(bytes));
    if (fresh == nullptr) return false;  // fresh pages are zero: every key null
    Slot* const old = slots_;
    const std::size_t old_capacity = capacity_;
    const std::size_t old_bytes = bytes_;
    slots_ = fresh;
    capacity_ = capacity;
    bytes_ = bytes;
    count_ = 0;
    shift_ = 64;
    for (std::size_t size = capacity; size > 1; size >>= 1) --shift_;
    for (std::size_t i = 0; i < old_capacity; ++i) {
      if (old[i].key != nullptr) place(old[i].key, old[i].value);
    }
    if (old != nullptr) pages::unmap(old, old_bytes);
    return true;
  }

  Slot* slots_ = nullptr;
  std::size_t capacity_ = 0;  // a power of two
  std::size_t bytes_ = 0;
  std::size_t count_ = 0;
  unsigned shift_ = 64;
};

}  // namespace silkmap::parsers::svd
