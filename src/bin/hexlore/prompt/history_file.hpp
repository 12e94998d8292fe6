// The history kept between sessions: a text file of lines, one a line, which sessions running
// at once share.
//
// Only a regular file is read or written, and it is opened without blocking, so a FIFO, a
// device or a folder at its place is passed over instead of waited on. Only the newest lines
// are read, from the end of the file: a file of any size costs no more than `limit` lines of
// kHistoryLineLimit bytes, and a longer line is passed over. Each new line is appended with
// one write under an advisory lock (flock) of the file. Once the file holds more than the
// limit, the same lock is held while its newest lines are read, written beside it and renamed
// over it, so that a session appending meanwhile waits and then appends to the new file: no
// session loses another's lines. Through a symbolic link it is the file the link points to
// that is replaced, never the link.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "description/diagnostics/error.hpp"
#include "prompt/history.hpp"

namespace hexlore {

// What the history's path holds.
enum class HistoryPlace { Missing, File, NotAFile };

struct EarlierLines {
  HistoryPlace place = HistoryPlace::Missing;
  std::vector<std::string> lines;  // of a File: its newest non-empty lines, oldest first
};

// The newest `limit` non-empty lines of the file. The error names the file and the system's
// reason.
silkmap::parsers::Result<EarlierLines> read_history_file(const std::filesystem::path& path,
                                                         std::size_t limit = kHistoryLimit);

// Appends `line` to the file, making it and its missing folders first; when the file then
// holds more than `limit` lines, only the newest `limit` are kept. Anything but a regular
// file at the path is left as it is, with an error.
silkmap::parsers::Result<void> append_history_file(const std::filesystem::path& path,
                                                   std::string_view line,
                                                   std::size_t limit = kHistoryLimit);

}  // namespace hexlore
