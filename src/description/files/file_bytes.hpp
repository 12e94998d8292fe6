// The bytes of a whole file, held for as long as they are parsed. A regular file is mapped
// read-only when the caller hands in a guard for the mapping, so its pages come straight from
// the page cache instead of being copied into fresh memory; anything else (pipes, FIFOs,
// character devices, files that cannot be mapped, no guard) is read into one buffer. Input whose
// size cannot be known in advance is read up to a limit, so an endless source such as /dev/zero
// ends in an error instead of exhausting memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "description/diagnostics/error.hpp"

namespace silkmap::parsers {

// Closes the descriptor on every path out of the function that opened it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Far above any real description or file of pairs.
inline constexpr std::size_t kUnsizedInputLimit = std::size_t{4} << 30;

// The message of input that passed `limit`: "Input of unknown size is larger than the limit
// of 4 GiB".
std::string unsized_input_error(std::size_t limit);

// The message of a mapped file that lost bytes while they were read.
inline constexpr std::string_view kFileShrankError = "The file shrank while it was read";

// Keeps a read of a mapped file from ending the process when the file shrinks meanwhile:
// while it watches a mapping, a fault on a page that the file no longer backs leaves that
// page and the rest of the mapping reading as zeros, and is remembered. Faults are signals,
// which belong to the program; the program supplies the guard.
class MappingGuard {
 public:
  // One mapping at a time: [begin, begin + size).
  virtual void watch(const char* begin, std::size_t size) = 0;
  // Stops watching; whether a page had to be replaced meanwhile.
  virtual bool stop_watching() = 0;

 protected:
  ~MappingGuard() = default;
};

class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept { swap(other); }
  FileBytes& operator=(FileBytes&& other) noexcept {
    FileBytes(std::move(other)).swap(*this);
    return *this;
  }

  std::string_view view() const { return {data_, size_}; }
  bool mapped() const { return mapped_; }

  // `reader(view())`, with a mapping guarded: should the file shrink meanwhile, the pages it no
  // longer backs read as zeros instead of ending the process, and the result is the error
  // kFileShrankError whatever `reader` made of them (also when the cut fell inside a page and
  // no fault came). The descriptor that was mapped and the guard must still be there. Not
  // reentrant: one guarded read at a time per guard.
  template <class Reader>
  auto read(Reader&& reader) const -> decltype(reader(std::string_view{}));

 private:
  friend Result<FileBytes> read_all(int fd, std::size_t limit);
  friend Result<FileBytes> map_or_read(int fd, MappingGuard* guard, std::size_t limit);

  void swap(FileBytes& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapped_, other.mapped_);
    std::swap(mapped_fd_, other.mapped_fd_);
    std::swap(guard_, other.guard_);
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // munmap, not free
  int mapped_fd_ = -1;   // not owned
  MappingGuard* guard_ = nullptr;
};

// Reads from `fd` from its current offset to its end. The size from fstat is only a first
// guess: files that grow, or report no size (pipes, /proc), are read to the end all the same.
// A file that does not fit in memory is an error like any other failed read: "Cannot
// allocate memory (os error 12)". Only input that is not a regular file counts against
// `limit`.
Result<FileBytes> read_all(int fd, std::size_t limit = kUnsizedInputLimit);

// A regular file that is not empty and is read from its start is mapped, guarded by `guard`;
// everything else, and everything when there is no guard, goes through read_all.
Result<FileBytes> map_or_read(int fd, MappingGuard* guard, std::size_t limit = kUnsizedInputLimit);

namespace detail {

// Watches a mapping for the life of the object, also when the reader throws.
class MappingWatch {
 public:
  MappingWatch(MappingGuard& guard, const char* begin, std::size_t size) : guard_(guard) {
    guard_.watch(begin, size);
  }
  ~MappingWatch() {
    if (!stopped_) guard_.stop_watching();
  }
  MappingWatch(const MappingWatch&) = delete;
  MappingWatch& operator=(const MappingWatch&) = delete;
  // Whether a page had to be replaced.
  bool stop() {
    stopped_ = true;
    return guard_.stop_watching();
  }

 private:
  MappingGuard& guard_;
  bool stopped_ = false;
};

// Whether the file behind `fd` now holds fewer than `size` bytes.
bool file_is_shorter_than(int fd, std::size_t size);

}  // namespace detail

template <class Reader>
auto FileBytes::read(Reader&& reader) const -> decltype(reader(std::string_view{})) {
  if (!mapped_) return reader(view());
  detail::MappingWatch watch(*guard_, data_, size_);
  auto result = reader(view());
  const bool faulted = watch.stop();
  if (faulted || detail::file_is_shorter_than(mapped_fd_, size_)) {
    return fail(std::string(kFileShrankError));
  }
  return result;
}

}  // namespace silkmap::parsers
