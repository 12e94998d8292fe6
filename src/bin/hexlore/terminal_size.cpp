#include "terminal_size.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace hexlore {

namespace {

constexpr std::uint64_t fallback_width = 250;

}  // namespace

std::optional<WindowSize> window_size(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return WindowSize{size.ws_col, size.ws_row};
}

std::optional<WindowSize> first_window_size(std::initializer_list<int> fds, WindowSizeQuery query) {
  for (const int fd : fds) {
    if (const std::optional<WindowSize> size = query(fd)) return size;
  }
  return std::nullopt;
}

std::uint64_t TerminalWidth::next_width() {
  if (max_width_) return *max_width_;
  if (no_terminal_) return fallback_width;
  const std::optional<WindowSize> size =
      first_window_size({STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}, query_);
  no_terminal_ = !size;
  // A terminal that reports no size (0x0 on some serial lines and pseudo-terminals) gets
  // the same budget as no terminal at all.
  if (!size || size->columns == 0 || size->rows == 0) return fallback_width;
  return size->columns;
}

}  // namespace hexlore
