/*
 * Reads a descriptor into one heap buffer, doubled when full, until read returns 0; failures come
 * back as error texts and the descriptor stays open.
 */
#include "file_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "load.hpp"

namespace silkmap::parsers {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Result<FileBytes> read_all(int fd) {
  struct stat info {};
  std::size_t capacity = 64 * 1024;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    // The spare byte lets the end be found without growing: 100 bytes get 101, so the last read
    // asks for 1 and gets 0.
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  FileBytes bytes{std::unique_ptr<char[]>(new (std::nothrow) char[capacity]), 0};
  if (!bytes.data) return fail(os_error_text(ENOMEM));
  for (;;) {
    // Grow first: a read of 0 bytes returns 0, which would pass for the end.
    if (bytes.size == capacity) {
      capacity *= 2;
      std::unique_ptr<char[]> larger(new (std::nothrow) char[capacity]);
      if (!larger) return fail(os_error_text(ENOMEM));
      std::memcpy(larger.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(larger);
    }
    const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    if (n == 0) break;
    bytes.size += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace silkmap::parsers
