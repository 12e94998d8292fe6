// The flat storage behind a description's records and texts: an array of trivially copyable
// elements in memory pages of its own, or on the heap while it is small. Growing moves the
// pages to a larger range (mremap) instead of copying them, so a parse touches each byte of
// its storage once, and the pages of the reserve that are never written cost no memory. The
// elements never move once the array has stopped growing, also not when the array itself is
// moved.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace silkmap::parsers {

namespace pages {
// Anonymous read-write pages for at least `bytes` bytes, zero-filled, or nullptr. `bytes` is
// rounded up to whole pages in `bytes` itself. Every range comes fresh from the system and
// goes back to it: the tool loads one description a run, so a range handed back would not be
// asked for again (keeping small ranges for the next map gained nothing measurable on a load).
// Less than a few pages come from the heap instead; `bytes` tells remap and unmap which.
void* map(std::size_t& bytes);
// The same pages, grown to at least `new_bytes` (rounded up in place), or nullptr when the
// system has no room; the old range stays valid then.
void* remap(void* address, std::size_t old_bytes, std::size_t& new_bytes);
void unmap(void* address, std::size_t bytes);
// Faults in the first `used` bytes of a range of `bytes` at once, for a caller that knows it
// will write them all: one call instead of a page fault for every page. A range on the heap,
// or a system that cannot, is left to fault page by page.
void prefault(void* address, std::size_t used, std::size_t bytes);
}  // namespace pages

template <class T>
class FlatArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FlatArray() = default;
  FlatArray(FlatArray&& other) noexcept { swap(other); }
  FlatArray& operator=(FlatArray&& other) noexcept {
    FlatArray(std::move(other)).swap(*this);
    return *this;
  }
  FlatArray(const FlatArray&) = delete;
  FlatArray& operator=(const FlatArray&) = delete;
  ~FlatArray() {
    if (data_ != nullptr) pages::unmap(data_, capacity_ * sizeof(T));
  }

  // Makes room for `count` elements; false when the memory is not there.
  [[nodiscard]] bool reserve(std::size_t count) {
    if (count <= capacity_) return true;
    // Larger counts would overflow the size in bytes or its rounding to pages; no machine
    // maps that much anyway.
    if (count > std::numeric_limits<std::size_t>::max() / 4 / sizeof(T)) return false;
    std::size_t bytes = count * sizeof(T);
    void* address =
        data_ == nullptr ? pages::map(bytes) : pages::remap(data_, capacity_ * sizeof(T), bytes);
    if (address == nullptr) return false;
    if (address != data_) ++placements_;
    data_ = static_cast<T*>(address);
    capacity_ = bytes / sizeof(T);
    return true;
  }

  // The pages of the first `count` elements, which the caller is about to write, faulted in
  // at once.
  void prefault(std::size_t count) {
    if (data_ != nullptr) {
      pages::prefault(data_, std::min(count, capacity_) * sizeof(T), capacity_ * sizeof(T));
    }
  }

  // False when the array cannot grow; nothing is added then.
  [[nodiscard]] bool push_back(const T& value) {
    if (size_ == capacity_ && !reserve(grown_capacity())) return false;
    ::new (static_cast<void*>(data_ + size_)) T(value);
    ++size_;
    return true;
  }

  // For a caller that has made the room: size() < capacity().
  void push_back_reserved(const T& value) {
    ::new (static_cast<void*>(data_ + size_)) T(value);
    ++size_;
  }

  // Appends a copy of the elements [first, first + count), which must be there; false when
  // the array cannot grow, and nothing is added then.
  [[nodiscard]] bool append_again(std::size_t first, std::size_t count) {
    if (count == 0) return true;
    if (count > capacity_ - size_ && !reserve(std::max(size_ + count, grown_capacity()))) {
      return false;
    }
    std::memcpy(static_cast<void*>(data_ + size_), data_ + first, count * sizeof(T));
    size_ += count;
    return true;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // How many times the elements have been given a new address, the first one included:
  // pointers into the array taken before the last of them are stale.
  std::size_t placements() const { return placements_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& back() const { return data_[size_ - 1]; }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  std::span<const T> view() const { return {data_, size_}; }

 private:
  std::size_t grown_capacity() const { return capacity_ < 1024 ? 1024 : capacity_ * 2; }

  void swap(FlatArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(placements_, other.placements_);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t placements_ = 0;
};

}  // namespace silkmap::parsers
