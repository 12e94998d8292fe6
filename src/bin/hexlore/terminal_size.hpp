// Questions asked of the terminals behind the standard streams: whether a descriptor is one,
// the size of its window, and the width budget of the tables drawn for them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "decode/decode.hpp"

namespace hexlore {

struct WindowSize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
};

// The window size of the terminal on `fd`, or nothing when `fd` is not a terminal.
std::optional<WindowSize> window_size(int fd);

using WindowSizeQuery = std::optional<WindowSize> (*)(int fd);

// A descriptor counts as a terminal when a window-size request on it succeeds.
inline bool is_terminal(int fd) {
  return window_size(fd).has_value();
}

// The window size of the first of `fds` that is a terminal.
std::optional<WindowSize> first_window_size(std::initializer_list<int> fds,
                                            WindowSizeQuery query = window_size);

// The width budget of each decode of a run: `max_width` when given, else the columns of the
// terminal on standard output, standard input or standard error, the first that answers; 250
// when none answers or the one that does reports no columns or no rows. A terminal is asked
// again for each pair, so that a resized window counts from the next one; once none of the
// three streams has answered, none is asked again.
class TerminalWidth final : public WidthSource {
 public:
  explicit TerminalWidth(std::optional<std::uint64_t> max_width,
                         WindowSizeQuery query = window_size)
      : max_width_(max_width), query_(query) {}

  std::uint64_t next_width() override;

 private:
  std::optional<std::uint64_t> max_width_;
  WindowSizeQuery query_;
  bool no_terminal_ = false;
};

}  // namespace hexlore
