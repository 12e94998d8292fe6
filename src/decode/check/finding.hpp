// What `check` says about a description, or about a chip that disagrees with it: one finding,
// printed as `SEVERITY CODE PATH: TEXT` ("warning W103 UART0.CTRL.MODE: enumerated value 4
// (Fast) does not fit the field's 2 bits"), or as one JSON object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexlore {

// Error: the description contradicts itself, so a decode of it can be wrong. Warning: likely
// a mistake. Note: worth knowing, never a failure.
enum class Severity : std::uint8_t { Error, Warning, Note };

// "error", "warning" or "note".
constexpr std::string_view severity_word(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      return "note";
  }
  return "note";
}

struct Finding {
  Severity severity = Severity::Note;
  std::string_view code;  // "W103": a letter of its kind and a number, documented
  std::string path;       // "UART0.CTRL.MODE"; with several descriptions, after the file's name
  std::string message;
  // Of a check against the chip: the value the description expects there (its reset value
  // under its reset mask) and the value read.
  std::optional<std::uint64_t> expected;
  std::optional<std::uint64_t> read;
};

}  // namespace hexlore
