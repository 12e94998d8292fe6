// The lines typed at the console, taken apart: a command word and what it takes, or, for a
// line that starts with no command word, a pair to decode offline as the decode prompt
// decodes one. The command words win at the start of a line, so that a register named `read`
// is decoded with `decode read VALUE`. Words are separated by blanks; a monitor command's text
// is the rest of its line, as typed. Nothing here knows the description or the chip: a line
// is refused only for its shape ("watch needs at least one TARGET").
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "description/diagnostics/error.hpp"

namespace hexlore::console {

struct ReadLine {
  std::vector<std::string> targets;
  friend bool operator==(const ReadLine&, const ReadLine&) = default;
};

struct WriteLine {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::vector<std::string> assignments;
  friend bool operator==(const WriteLine&, const WriteLine&) = default;
};

struct WatchLine {
  std::vector<std::string> targets;
  std::chrono::nanoseconds interval = std::chrono::seconds(1);
  std::uint64_t count = 0;  // 0: until Ctrl-C
  std::vector<std::string> until;
  friend bool operator==(const WatchLine&, const WatchLine&) = default;
};

struct DiffLine {
  std::string snapshot;
  friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

struct SaveLine {
  std::string file;
  std::vector<std::string> targets;  // none: every register `read ''` reads
  friend bool operator==(const SaveLine&, const SaveLine&) = default;
};

struct DecodeLine {
  std::string pair;  // as the decode prompt takes a line: "ADDR VALUE" or "NAME VALUE"
  friend bool operator==(const DecodeLine&, const DecodeLine&) = default;
};

struct MonitorLine {
  std::string text;
  friend bool operator==(const MonitorLine&, const MonitorLine&) = default;
};

// The commands that take nothing.
enum class Bare : std::uint8_t { Halt, Continue, Help, Quit, Blank };

using Command =
    std::variant<ReadLine, WriteLine, WatchLine, DiffLine, SaveLine, DecodeLine, MonitorLine, Bare>;

// The words of a console line, as blanks (spaces and tabs) part them.
std::vector<std::string> words_of(std::string_view text);

// A command word, how it is used and what it does: the list that `help` shows and Tab
// completes the first word with.
struct CommandWord {
  std::string_view word;
  std::string_view usage;
  std::string_view about;
};

std::span<const CommandWord> command_words();

// Whether `word` is one of the command words.
bool is_command_word(std::string_view word);

// The line taken apart, or why it cannot be: "write needs REGISTER and ASSIGNMENT...".
silkmap::parsers::Result<Command> parse_command(std::string_view line);

// What `help` shows: each command's usage and what it does, one a line.
std::string help_text();

}  // namespace hexlore::console
