// An open-addressing hash table of 64-bit keys in one flat run of slots, for lookups made
// once per element or per pair: a multiplicative (Fibonacci) hash picks the home slot, so a
// lookup is a multiplication and a probe or two instead of a division and a walk along a
// chain of separately allocated entries. The slots sit in pages of their own, apart from the
// heap, as the description's records do.
//
// The table holds whole slots of the caller's type, the key and what it maps to side by side,
// so that a probe waits for memory once. A Slot is trivially copyable, its all-zero bytes
// are a free slot, and it has `bool used() const` and `std::uint64_t key() const`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "description/memory/flat_array.hpp"

namespace silkmap::parsers {

template <class Slot>
class FibonacciTable {
  static_assert(std::is_trivially_copyable_v<Slot>);

 public:
  // A table grows to at least `min_capacity` slots (a power of two) at its first reserve.
  explicit FibonacciTable(std::size_t min_capacity = 2) : min_capacity_(min_capacity) {}
  FibonacciTable(const FibonacciTable&) = delete;
  FibonacciTable& operator=(const FibonacciTable&) = delete;
  ~FibonacciTable() {
    if (slots_ != nullptr) pages::unmap(slots_, bytes_);
  }

  // The slots in use.
  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }

  // Room for `count` used slots, the table at most three quarters full, so that a miss still
  // ends at a free slot within a few cache lines; doubles as often as it takes, keeping what
  // it holds. False, with the table as it was, when the memory is not there.
  [[nodiscard]] bool reserve(std::size_t count) {
    // Larger counts would overflow the sizes below; no machine maps that much anyway.
    if (count > std::numeric_limits<std::size_t>::max() / 8 / sizeof(Slot)) return false;
    if (count * 4 <= capacity_ * 3) return true;
    std::size_t capacity = capacity_ == 0 ? min_capacity_ : capacity_ * 2;
    while (capacity * 3 < count * 4) capacity *= 2;
    return rehash(capacity);
  }

  // The slot holding `key`, or the free slot where the search for it ends. Needs a table
  // reserved beforehand.
  const Slot& probe(std::uint64_t key) const { return slots_[index_of(key)]; }

  // The slot for `key`, to be filled by the caller: the one holding it, or a free one that
  // now counts as used. Needs room reserved for one more slot.
  Slot& claim(std::uint64_t key) {
    Slot& slot = slots_[index_of(key)];
    if (!slot.used()) ++used_;
    return slot;
  }

  // The slot a search for `key` starts at, to be brought into the cache ahead.
  const Slot* home_slot(std::uint64_t key) const { return slots_ + home(key); }
  // The slot a search goes on to after `slot`: past the last one, the first.
  const Slot* slot_after(const Slot* slot) const {
    return slot + 1 == slots_ + capacity_ ? slots_ : slot + 1;
  }

 private:
  // The top bits of the product are the best mixed: keys that differ only in their low bits
  // (addresses, pointers) still land far apart.
  std::size_t home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
  }

  std::size_t index_of(std::uint64_t key) const {
    for (std::size_t i = home(key);; i = (i + 1) & (capacity_ - 1)) {
      if (!slots_[i].used() || slots_[i].key() == key) return i;
    }
  }

  bool rehash(std::size_t capacity) {
    std::size_t bytes = capacity * sizeof(Slot);
    // Fresh pages are zero, every slot free: the pages of a table that stays small are never
    // touched beyond the slots it uses.
    auto* fresh = static_cast<Slot*>(pages::map(bytes));
    if (fresh == nullptr) return false;
    Slot* const old = slots_;
    const std::size_t old_capacity = capacity_;
    const std::size_t old_bytes = bytes_;
    slots_ = fresh;
    capacity_ = capacity;
    bytes_ = bytes;
    used_ = 0;
    shift_ = 64;
    for (std::size_t size = capacity; size > 1; size >>= 1) --shift_;
    for (std::size_t i = 0; i < old_capacity; ++i) {
      if (old[i].used()) claim(old[i].key()) = old[i];
    }
    if (old != nullptr) pages::unmap(old, old_bytes);
    return true;
  }

  Slot* slots_ = nullptr;
  std::size_t capacity_ = 0;  // a power of two
  std::size_t bytes_ = 0;
  std::size_t used_ = 0;
  std::size_t min_capacity_;
  unsigned shift_ = 64;  // 64 minus the bits of a slot number
};

}  // namespace silkmap::parsers
