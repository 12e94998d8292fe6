#include "load.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "json_reader.hpp"

namespace silkmap::parsers {

std::string os_error_text(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in `buffer`.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

namespace {

// Closes the descriptor on every path out of load_from_json.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

// The bytes of a file, in a buffer that is not zero-filled first: every byte of it is
// written once, by the read.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;

  std::string_view view() const { return {data.get(), size}; }
};

// Reads from `fd` to its end. The size from fstat is only a first guess: files that grow,
// or report no size (pipes, /proc), are read to the end all the same. A file that does not
// fit in memory is an error like any other failed read.
Result<FileBytes> read_all(int fd) {
  struct stat info {};
  std::size_t capacity = 64 * 1024;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  FileBytes bytes{std::unique_ptr<char[]>(new (std::nothrow) char[capacity]), 0};
  if (!bytes.data) return fail(os_error_text(ENOMEM));
  for (;;) {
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

}  // namespace

template <class W>
Result<Hwio<W>> Hwio<W>::load_from_json(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail("Failed to open file: " + os_error_text(errno));
  Result<FileBytes> bytes = read_all(file.get());
  if (!bytes) return Unexpected(std::move(bytes).error());
  return parse_json<W>(bytes->view());
}

template class Hwio<std::uint64_t>;

}  // namespace silkmap::parsers
