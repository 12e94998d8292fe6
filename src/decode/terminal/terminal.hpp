// Questions asked of the terminal behind a file descriptor.
#pragma once

#include <cstdint>
#include <optional>

namespace hexlore {

struct WindowSize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
};

// The window size of the terminal on `fd`, or nothing when `fd` is not a terminal.
std::optional<WindowSize> window_size(int fd);

// A descriptor counts as a terminal when a window-size request on it succeeds.
inline bool is_terminal(int fd) {
  return window_size(fd).has_value();
}

}  // namespace hexlore
