// The history kept between sessions: a text file of lines, one a line. Each new line is
// appended with one write, so that sessions running at once lose none of each other's; the
// file is rewritten only to drop its oldest lines once it holds more than the limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "description/diagnostics/error.hpp"
#include "prompt/history.hpp"

namespace hexlore {

// The lines of the file, without blank ones; a file that does not exist is no lines. The
// error names the file and the system's reason.
silkmap::parsers::Result<std::vector<std::string>> read_history_file(
    const std::filesystem::path& path);

// Appends `line` to the file, making it and its missing folders first; when the file then
// holds more than `limit` lines, only the newest `limit` are kept.
silkmap::parsers::Result<void> append_history_file(const std::filesystem::path& path,
                                                   std::string_view line,
                                                   std::size_t limit = kHistoryLimit);

}  // namespace hexlore
