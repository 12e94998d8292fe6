#include "parse_command.hpp"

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

#include "decode/decode.hpp"
#include "decode/pair.hpp"
#include "description/load.hpp"
#include "text_lines.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::os_error_text;
using silkmap::parsers::Unexpected;

// The whole content of a file, in a buffer that the read fills without zeroing it first:
// files of pairs can be hundreds of megabytes.
struct FileText {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;

  std::string_view view() const { return {data.get(), size}; }
};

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

// The size from fstat is only the first guess: a pipe or a growing file is read to its end.
// Errors read "Is a directory (os error 21)".
Result<FileText> read_file(const std::filesystem::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail(os_error_text(errno));
  struct stat info {};
  std::size_t capacity = 64 * 1024;
  if (::fstat(file.get(), &info) == 0 && info.st_size > 0) {
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  FileText text{std::unique_ptr<char[]>(new (std::nothrow) char[capacity]), 0};
  if (!text.data) return fail(os_error_text(ENOMEM));
  for (;;) {
    if (text.size == capacity) {
      capacity *= 2;
      std::unique_ptr<char[]> larger(new (std::nothrow) char[capacity]);
      if (!larger) return fail(os_error_text(ENOMEM));
      std::memcpy(larger.get(), text.data.get(), text.size);
      text.data = std::move(larger);
    }
    const ssize_t n = ::read(file.get(), text.data.get() + text.size, capacity - text.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    if (n == 0) break;
    text.size += static_cast<std::size_t>(n);
  }
  return text;
}

Error parse_failure(std::uint64_t line_number, std::string_view line, const Error& error) {
  return Error("Parsing failed on line " + std::to_string(line_number) + ": '" + std::string(line) +
               "'\n\t" + error.message());
}

}  // namespace

Result<void> run_parse(const silkmap::parsers::Hwio64& description,
                       const std::filesystem::path& file, bool ignore_failure,
                       std::optional<std::uint64_t> max_width) {
  Result<FileText> text = read_file(file);
  if (!text) return Unexpected(std::move(text).error());
  // The whole text is checked before the first line is decoded, so a bad byte near the end
  // of a file means that nothing of it is printed.
  if (!is_valid_utf8(text->view())) return fail("stream did not contain valid UTF-8");

  LineCutter lines(text->view());
  std::uint64_t line_number = 0;
  for (auto line = lines.next(); line; line = lines.next(), ++line_number) {
    if (is_blank(*line)) continue;
    const Result<AddrVal> pair = parse_addr_val(*line);
    if (!pair) {
      if (ignore_failure) continue;
      return Unexpected(parse_failure(line_number, *line, pair.error()));
    }
    Result<void> decoded =
        decode_one(description.peripherals, pair->address, pair->value, max_width);
    if (!decoded) return decoded;
  }
  return {};
}

}  // namespace hexlore
