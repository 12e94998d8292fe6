// Reading a file whole: descriptions and files of pairs are read once, into one buffer that
// is not zero-filled first, since every byte of it is written once, by the read.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "error.hpp"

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

struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;

  std::string_view view() const { return {data.get(), size}; }
};

// Reads from `fd` to its end. The size from fstat is only a first guess: files that grow,
// or report no size (pipes, /proc), are read to the end all the same. A file that does not
// fit in memory is an error like any other failed read: "Is a directory (os error 21)".
Result<FileBytes> read_all(int fd);

}  // namespace silkmap::parsers
