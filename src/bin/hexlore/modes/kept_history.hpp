// The lines a prompt keeps between runs in its history file: read back at the start, each new
// one added as it is entered. A file that cannot be read or written only costs the history,
// with a debug log line saying why, and anything but a regular file there is passed over
// with a warning on standard error, and nothing is kept there either.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "prompt/history.hpp"

namespace hexlore {

// The lines of earlier sessions; `path` is cleared when nothing is to be kept there.
History earlier_lines(std::optional<std::filesystem::path>& path);

// Adds the line to the history, and to its file when there is one.
void keep(History& history, const std::optional<std::filesystem::path>& path,
          std::string_view line);

}  // namespace hexlore
