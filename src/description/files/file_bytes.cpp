#include "description/files/file_bytes.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "description/diagnostics/os_error.hpp"

namespace silkmap::parsers {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileBytes::~FileBytes() {
  if (data_ == nullptr) return;
  if (mapped_) {
    ::munmap(data_, size_);
  } else {
    std::free(data_);
  }
}

std::string unsized_input_error(std::size_t limit) {
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  std::size_t amount = limit;
  std::size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && amount >= 1024 && amount % 1024 == 0) {
    amount /= 1024;
    ++unit;
  }
  return "Input of unknown size is larger than the limit of " + std::to_string(amount) + " " +
         kUnits[unit];
}

namespace {

struct FileKind {
  bool regular = false;
  std::size_t size = 0;  // of a regular file, as fstat tells it
};

FileKind kind_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {};
  const bool regular = S_ISREG(info.st_mode);
  return {regular, regular && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0};
}

}  // namespace

Result<FileBytes> read_all(int fd, std::size_t limit) {
  const FileKind kind = kind_of(fd);
  // One byte more than the size, so that the read that finds the end needs no larger buffer.
  std::size_t capacity = kind.size > 0 ? kind.size + 1 : 64 * 1024;
  // Input of unknown size may hold the limit but not a byte more; one byte past it is how
  // the excess is found.
  const std::size_t most = kind.regular ? SIZE_MAX : limit + 1;
  capacity = std::min(capacity, most);
  FileBytes bytes;
  // malloc, not new: growing a large buffer with realloc moves pages instead of copying bytes.
  bytes.data_ = static_cast<char*>(std::malloc(capacity));
  if (bytes.data_ == nullptr) return fail(os_error_text(ENOMEM));
  for (;;) {
    if (bytes.size_ == capacity) {
      if (capacity == most) return fail(unsized_input_error(limit));
      const std::size_t larger = capacity > most / 2 ? most : capacity * 2;
      char* grown = static_cast<char*>(std::realloc(bytes.data_, larger));
      if (grown == nullptr) return fail(os_error_text(ENOMEM));
      bytes.data_ = grown;
      capacity = larger;
    }
    const ssize_t n = ::read(fd, bytes.data_ + bytes.size_, capacity - bytes.size_);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    if (n == 0) break;
    bytes.size_ += static_cast<std::size_t>(n);
  }
  return bytes;
}

Result<FileBytes> map_or_read(int fd, MappingGuard* guard, std::size_t limit) {
  const FileKind kind = kind_of(fd);
  // A file of size 0 may still have content (/proc), and one read from elsewhere than its
  // start (standard input after a `read` of the shell) is read from there.
  if (guard == nullptr || !kind.regular || kind.size == 0 || ::lseek(fd, 0, SEEK_CUR) != 0) {
    return read_all(fd, limit);
  }
  void* map = ::mmap(nullptr, kind.size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Files that refuse mapping (some of /sys, FUSE) are read instead; a failure that reading
  // has too is reported by it in its own words.
  if (map == MAP_FAILED) return read_all(fd, limit);
  // The whole file is read once from front to back.
  ::madvise(map, kind.size, MADV_SEQUENTIAL);
  FileBytes bytes;
  bytes.data_ = static_cast<char*>(map);
  bytes.size_ = kind.size;
  bytes.mapped_ = true;
  bytes.mapped_fd_ = fd;
  bytes.guard_ = guard;
  return bytes;
}

namespace detail {

bool file_is_shorter_than(int fd, std::size_t size) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) < size;
}

}  // namespace detail

}  // namespace silkmap::parsers
