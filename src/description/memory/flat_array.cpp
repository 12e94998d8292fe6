#include "description/memory/flat_array.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace silkmap::parsers::pages {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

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

}  // namespace

void* map(std::size_t& bytes) {
  if (bytes >= kHugePage) {
    bytes = round_up(bytes, kHugePage);
    return map_huge(bytes);
  }
  bytes = round_up(bytes == 0 ? 1 : bytes, page_size());
  return map_anonymous(bytes);
}

void* remap(void* address, std::size_t old_bytes, std::size_t& new_bytes) {
  new_bytes = round_up(new_bytes, page_size());
  void* moved = ::mremap(address, old_bytes, new_bytes, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return nullptr;
  if (new_bytes >= kHugePage) ::madvise(moved, new_bytes, MADV_HUGEPAGE);
  return moved;
}

void unmap(void* address, std::size_t bytes) {
  ::munmap(address, round_up(bytes, page_size()));
}

}  // namespace silkmap::parsers::pages
