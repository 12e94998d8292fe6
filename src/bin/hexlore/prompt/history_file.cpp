#include "prompt/history_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "description/diagnostics/os_error.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;

silkmap::parsers::Unexpected<silkmap::parsers::Error> failure(const std::filesystem::path& path,
                                                              int error) {
  return fail(path.string() + ": " + silkmap::parsers::os_error_text(error));
}

// Writes all of `bytes`, going on after a short write or a signal.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Replaces the file by its newest `limit` lines: written beside it, then renamed over it, so
// that a reader sees the old file or the new one, never half of one.
Result<void> keep_newest(const std::filesystem::path& path, std::vector<std::string> lines,
                         std::size_t limit) {
  std::string text;
  for (std::size_t i = lines.size() - limit; i < lines.size(); ++i) text += lines[i] + "\n";
  std::filesystem::path fresh = path;
  fresh += ".new" + std::to_string(::getpid());
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failure(fresh, errno);
  const int error = write_all(fd, text);
  if (::close(fd) != 0 && error == 0) return failure(fresh, errno);
  if (error != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
    const int reason = error != 0 ? error : errno;
    ::unlink(fresh.c_str());
    return failure(path, reason);
  }
  return {};
}

}  // namespace

Result<std::vector<std::string>> read_history_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::vector<std::string>{};
    return failure(path, errno);
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return failure(path, error);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return lines;
}

Result<void> append_history_file(const std::filesystem::path& path, std::string_view line,
                                 std::size_t limit) {
  std::error_code made;
  std::filesystem::create_directories(path.parent_path(), made);
  if (made) return failure(path.parent_path(), made.value());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return failure(path, errno);
  std::string entry(line);
  entry += '\n';
  const int error = write_all(fd, entry);
  if (::close(fd) != 0 && error == 0) return failure(path, errno);
  if (error != 0) return failure(path, error);

  Result<std::vector<std::string>> lines = read_history_file(path);
  if (!lines) return pass_on(std::move(lines));
  if (lines->size() <= limit) return {};
  return keep_newest(path, std::move(*lines), limit);
}

}  // namespace hexlore
