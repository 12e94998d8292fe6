#include "prompt/history_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "decode/output/output.hpp"
#include "description/diagnostics/os_error.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;

// How much of the end of the file is read first; more only when that holds too few lines.
constexpr std::size_t kFirstTail = 64 * 1024;

silkmap::parsers::Unexpected<silkmap::parsers::Error> failure(const std::filesystem::path& path,
                                                              int error) {
  return fail(path.string() + ": " + silkmap::parsers::os_error_text(error));
}

// A descriptor, closed with this object unless closed before.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  OpenFile& operator=(OpenFile&&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // For a file written to, whose last write may only fail here.
  Result<void> close(const std::filesystem::path& path) {
    if (::close(std::exchange(fd_, -1)) != 0) return failure(path, errno);
    return {};
  }

 private:
  int fd_;
};

bool is_regular_file(const struct stat& status) {
  return S_ISREG(status.st_mode);
}

// The newest lines of a file, and whether any part of it before them was left unread.
struct Tail {
  std::vector<std::string> lines;  // oldest first
  bool from_start = false;
};

// `length` bytes from `offset` on, or fewer when the file ends before.
Result<std::string> read_at(int fd, off_t offset, std::size_t length,
                            const std::filesystem::path& path) {
  std::string bytes(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    const ssize_t count =
        ::pread(fd, bytes.data() + got, length - got, offset + static_cast<off_t>(got));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failure(path, errno);
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  bytes.resize(got);
  return bytes;
}

// The newest `count` non-empty lines of `text` no longer than kHistoryLineLimit, oldest first.
// A text `cut` from within a file starts with what may be the end of a longer line, which is
// no line of its own.
std::vector<std::string> newest_lines(std::string_view text, bool cut, std::size_t count) {
  if (cut) {
    const std::size_t first_end = text.find('\n');
    text.remove_prefix(first_end == std::string_view::npos ? text.size() : first_end + 1);
  }
  std::vector<std::string> lines;
  std::size_t end = text.size();
  while (end > 0 && lines.size() < count) {
    const std::size_t newline = text.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.size() <= kHistoryLineLimit) lines.emplace_back(line);
    end = newline == std::string_view::npos ? 0 : newline;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

// The newest `count` lines of the open file, read from its end: its last 64 KiB first, then
// twice as much each time that holds too few, but never more than `count` lines of the longest
// kept fill.
Result<Tail> read_tail(int fd, const std::filesystem::path& path, std::size_t count) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return failure(path, errno);
  const auto size = static_cast<std::size_t>(status.st_size);
  const std::size_t most = count * (kHistoryLineLimit + 1);
  std::size_t length = std::min({size, kFirstTail, most});
  for (;;) {
    Result<std::string> text = read_at(fd, static_cast<off_t>(size - length), length, path);
    if (!text) return pass_on(std::move(text));
    const bool cut = length < size;
    std::vector<std::string> lines = newest_lines(*text, cut, count);
    if (lines.size() >= count || !cut || length == most) return Tail{std::move(lines), !cut};
    length = std::min({size, length * 2, most});
  }
}

// Writes `lines` beside the file the path leads to and renames them over it, so that a reader
// sees the old file or the new one, never half of one. Through a symbolic link it is the file
// the link points to that is replaced: the link stays, and leads to the new file.
Result<void> replace_lines(const std::filesystem::path& path,
                           const std::vector<std::string>& lines) {
  std::error_code resolved;
  const std::filesystem::path target = std::filesystem::canonical(path, resolved);
  if (resolved) return failure(path, resolved.value());
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  std::filesystem::path fresh = target;
  fresh += ".new" + std::to_string(::getpid());
  OpenFile file(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.is_open()) return failure(fresh, errno);
  const int error = write_all(file.fd(), text);
  Result<void> closed = file.close(fresh);
  if (error != 0 || !closed || ::rename(fresh.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    ::unlink(fresh.c_str());
    if (error != 0) return failure(fresh, error);
    if (!closed) return closed;
    return failure(target, reason);
  }
  return {};
}

// The file at the path, open to append to and to read, with its lock held. A trim in another
// session may rename a new file over the one opened while this one waits for the lock: that
// one is let go, and the one now at the path taken instead.
Result<OpenFile> open_locked(const std::filesystem::path& path) {
  for (;;) {
    OpenFile file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.is_open()) return failure(path, errno);
    struct stat opened {};
    if (::fstat(file.fd(), &opened) != 0) return failure(path, errno);
    if (!is_regular_file(opened)) return fail(path.string() + ": not a regular file");
    int locked = 0;
    while ((locked = ::flock(file.fd(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return failure(path, errno);
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) {
      if (errno == ENOENT) continue;
      return failure(path, errno);
    }
    if (now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) return file;
  }
}

}  // namespace

Result<EarlierLines> read_history_file(const std::filesystem::path& path, std::size_t limit) {
  // Without blocking: opening a FIFO to read would wait for a writer.
  OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.is_open()) {
    const int error = errno;
    if (error == ENOENT) return EarlierLines{};
    // A socket cannot be opened at all.
    if (::stat(path.c_str(), &status) == 0 && !is_regular_file(status)) {
      return EarlierLines{HistoryPlace::NotAFile, {}};
    }
    return failure(path, error);
  }
  if (::fstat(file.fd(), &status) != 0) return failure(path, errno);
  if (!is_regular_file(status)) return EarlierLines{HistoryPlace::NotAFile, {}};
  Result<Tail> tail = read_tail(file.fd(), path, limit);
  if (!tail) return pass_on(std::move(tail));
  return EarlierLines{HistoryPlace::File, std::move(tail->lines)};
}

Result<void> append_history_file(const std::filesystem::path& path, std::string_view line,
                                 std::size_t limit) {
  std::error_code made;
  std::filesystem::create_directories(path.parent_path(), made);
  if (made) return failure(path.parent_path(), made.value());
  Result<OpenFile> file = open_locked(path);
  if (!file) return pass_on(std::move(file));
  std::string entry(line);
  entry += '\n';
  if (const int error = write_all(file->fd(), entry)) return failure(path, error);

  Result<Tail> tail = read_tail(file->fd(), path, limit + 1);
  if (!tail) return pass_on(std::move(tail));
  if (tail->lines.size() > limit || !tail->from_start) {
    std::vector<std::string>& lines = tail->lines;
    lines.erase(lines.begin(),
                lines.end() - static_cast<std::ptrdiff_t>(std::min(limit, lines.size())));
    if (Result<void> replaced = replace_lines(path, lines); !replaced) return replaced;
  }
  // The lock goes with the descriptor.
  return file->close(path);
}

}  // namespace hexlore
