// Terminal descriptions: finding and reading compiled terminfo entries, expanding their
// parameterised strings, and the escape sequences of the table cells worked out from them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/terminal/expand.hpp"
#include "description/diagnostics/error.hpp"

namespace hexlore {

// The variables that decide which description applies and where it is looked for; the
// program reads them and hands them in.
struct TerminfoEnv {
  std::optional<std::string> term;           // TERM
  std::optional<std::string> msyscon;        // MSYSCON
  std::optional<std::string> terminfo;       // TERMINFO
  std::optional<std::string> terminfo_dirs;  // TERMINFO_DIRS
  std::optional<std::string> home;           // HOME
};

// A parsed compiled entry (legacy or extended number format), or the built-in one.
class TermInfo {
 public:
  // Nothing when `bytes` is not a valid compiled entry; never reads out of bounds.
  static std::optional<TermInfo> parse(std::span<const std::uint8_t> bytes);
  // 8 colours, bold, setaf, setab, sgr0 as the common ANSI terminals have them.
  static TermInfo builtin();

  // Standard and extended capabilities by their short name ("colors", "setaf", "sgr0"...);
  // absent and cancelled ones are not there.
  std::optional<std::int32_t> number(std::string_view capname) const;
  std::optional<std::string_view> string(std::string_view capname) const;
  bool flag(std::string_view capname) const;

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::vector<std::pair<std::string, bool>> flags_;
  std::vector<std::pair<std::string, std::int32_t>> numbers_;
  std::vector<std::pair<std::string, std::string>> strings_;
};

// The terminal type: TERM, else "msyscon" when MSYSCON is "mintty.exe".
std::optional<std::string> terminal_type(const TerminfoEnv& env);

// The directories searched for entries, in order.
std::vector<std::filesystem::path> terminfo_dirs(const TerminfoEnv& env);

// The first compiled entry file for `type` in those directories.
std::optional<std::filesystem::path> find_terminfo_file(const TerminfoEnv& env,
                                                        std::string_view type);

// The bytes of an entry file; an error only when it cannot be read.
using EntryFileReader =
    silkmap::parsers::Result<std::vector<std::uint8_t>> (*)(const std::filesystem::path&);

silkmap::parsers::Result<std::vector<std::uint8_t>> read_entry_file(
    const std::filesystem::path& path);

// The description for the environment: the entry file found, else the built-in one for the
// listed terminal names, else nothing. An entry file that cannot be read counts as none.
std::optional<TermInfo> load_terminal_description(const TerminfoEnv& env,
                                                  EntryFileReader read_entry = read_entry_file);

// The escape sequences a styled table cell needs, worked out once from a description.
// An empty string means "write nothing" (missing capability, colour out of range).
struct CellSequences {
  std::string bold;
  std::array<std::string, 16> foreground;  // by terminal colour number 0..15
  std::string reset;
};

CellSequences cell_sequences(const TermInfo& description);

}  // namespace hexlore
