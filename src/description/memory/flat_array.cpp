#include "description/memory/flat_array.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace silkmap::parsers::pages {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this an array lives on the heap: a range of its own costs a map, a page fault and an
// unmap, more than a small description's records take to make. The allocator's own pages are
// reused within the run and are not handed back one by one.
constexpr std::size_t kOwnPages = std::size_t{64} << 10;

std::size_t round_up(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

std::size_t page_size() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

void* map_anonymous(std::size_t bytes) {
  void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return address == MAP_FAILED ? nullptr : address;
}

// Large arrays sit on huge pages: a description of hundreds of megabytes would otherwise
// spend much of its loading time in page faults. The range is aligned to a huge page so
// that all of it qualifies.
void* map_huge(std::size_t bytes) {
  auto* raw = static_cast<char*>(map_anonymous(bytes + kHugePage));
  if (raw == nullptr) return nullptr;
  const auto start = round_up(reinterpret_cast<std::uintptr_t>(raw), kHugePage);
  auto* aligned = reinterpret_cast<char*>(start);
  if (aligned != raw) ::munmap(raw, static_cast<std::size_t>(aligned - raw));
  const std::size_t tail = static_cast<std::size_t>(raw + bytes + kHugePage - (aligned + bytes));
  if (tail != 0) ::munmap(aligned + bytes, tail);
  ::madvise(aligned, bytes, MADV_HUGEPAGE);
  return aligned;
}

// Sizes are whole pages either way, so a size an array gives back (its capacity, which may
// fall short of the size it was given by less than an element) tells where it lives.
bool on_heap(std::size_t bytes) {
  return round_up(bytes, page_size()) < kOwnPages;
}

// Zero-filled, as fresh pages are.
void* heap_grown(void* address, std::size_t old_bytes, std::size_t new_bytes) {
  auto* grown = static_cast<char*>(std::realloc(address, new_bytes));
  if (grown != nullptr) std::memset(grown + old_bytes, 0, new_bytes - old_bytes);
  return grown;
}

void* remap_pages(void* address, std::size_t old_bytes, std::size_t new_bytes) {
  void* moved = ::mremap(address, old_bytes, new_bytes, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return nullptr;
  if (new_bytes >= kHugePage) ::madvise(moved, new_bytes, MADV_HUGEPAGE);
  return moved;
}

}  // namespace

void* map(std::size_t& bytes) {
  if (bytes >= kHugePage) {
    bytes = round_up(bytes, kHugePage);
    return map_huge(bytes);
  }
  bytes = round_up(bytes == 0 ? 1 : bytes, page_size());
  if (on_heap(bytes)) return std::calloc(1, bytes);
  return map_anonymous(bytes);
}

void* remap(void* address, std::size_t old_bytes, std::size_t& new_bytes) {
  if (on_heap(old_bytes) && !on_heap(new_bytes)) {
    // Out of the heap into pages as a fresh array gets them, huge ones for a large array.
    void* pages = map(new_bytes);
    if (pages == nullptr) return nullptr;
    std::memcpy(pages, address, old_bytes);
    std::free(address);
    return pages;
  }
  new_bytes = round_up(new_bytes, page_size());
  if (on_heap(old_bytes)) return heap_grown(address, old_bytes, new_bytes);
  return remap_pages(address, round_up(old_bytes, page_size()), new_bytes);
}

void prefault(void* address, std::size_t used, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (used == 0 || on_heap(bytes)) return;
  ::madvise(address, round_up(used, page_size()), MADV_POPULATE_WRITE);
#else
  (void)address;
  (void)used;
  (void)bytes;
#endif
}

void unmap(void* address, std::size_t bytes) {
  if (on_heap(bytes)) {
    std::free(address);
  } else {
    ::munmap(address, round_up(bytes, page_size()));
  }
}

}  // namespace silkmap::parsers::pages
