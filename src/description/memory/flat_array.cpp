#include "description/memory/flat_array.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <mutex>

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

// Ranges handed back below this size are kept for the next map of about their size instead
// of being returned to the system: a program that loads one description after another would
// otherwise have every page of each faulted in and zeroed afresh, which on a small file
// takes longer than parsing it. Larger ranges are few, and their pages are better returned.
constexpr std::size_t kLargestKept = kHugePage;
// At most this many ranges of this many bytes in all: those of a load or two.
constexpr std::size_t kKeptRanges = 16;
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;

// The kept ranges, oldest first; the oldest is returned to the system to make room.
class KeptRanges {
 public:
  // A kept range of at least `bytes` and at most twice that, the smallest there is, or
  // nullptr; `bytes` is set to its size.
  void* take(std::size_t& bytes) {
    const std::lock_guard lock(mutex_);
    std::size_t best = count_;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t size = ranges_[i].bytes;
      if (size >= bytes && size / 2 <= bytes && (best == count_ || size < ranges_[best].bytes)) {
        best = i;
      }
    }
    if (best == count_) return nullptr;
    const Range range = ranges_[best];
    remove(best);
    bytes = range.bytes;
    return range.address;
  }

  // False when the range is too large to keep.
  bool keep(void* address, std::size_t bytes) {
    if (bytes >= kLargestKept) return false;
    const std::lock_guard lock(mutex_);
    while (count_ == kKeptRanges || (count_ > 0 && total_ + bytes > kKeptBytes)) {
      ::munmap(ranges_[0].address, ranges_[0].bytes);
      remove(0);
    }
    ranges_[count_++] = Range{address, bytes};
    total_ += bytes;
    return true;
  }

 private:
  struct Range {
    void* address;
    std::size_t bytes;
  };

  void remove(std::size_t i) {
    total_ -= ranges_[i].bytes;
    for (; i + 1 < count_; ++i) ranges_[i] = ranges_[i + 1];
    --count_;
  }

  std::mutex mutex_;
  std::array<Range, kKeptRanges> ranges_{};
  std::size_t count_ = 0;
  std::size_t total_ = 0;
};

constinit KeptRanges kept;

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
  if (void* reused = kept.take(bytes)) return reused;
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
  bytes = round_up(bytes, page_size());
  if (!kept.keep(address, bytes)) ::munmap(address, bytes);
}

}  // namespace silkmap::parsers::pages
