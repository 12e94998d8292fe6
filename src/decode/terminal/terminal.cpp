/*
 * Asks the kernel for a terminal's size; a refused request gives nothing, not an error.
 */
#include "decode/terminal/terminal.hpp"

#include <sys/ioctl.h>

namespace hexlore {

std::optional<WindowSize> window_size(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return WindowSize{size.ws_col, size.ws_row};
}

}  // namespace hexlore
