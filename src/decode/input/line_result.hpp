// What a dump form's reader makes of one line: read (and whether it held memory), or refused
// for one of two reasons that the detection of a dump's form tells apart. A line that is not of
// the form at all (a misfit) sends detection on to the next form; a line of the form that is
// broken (a checksum, a truncated record, an address past 2^64) still shows the dump's form, so
// that the fault is reported as such rather than as a line of no known form.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "description/diagnostics/error.hpp"

namespace hexlore {

using silkmap::parsers::Error;
using silkmap::parsers::Result;

enum class LineFault : std::uint8_t { Misfit, Broken };

class [[nodiscard]] LineResult {
 public:
  LineResult() = default;
  // A failure of the form's own rules, or of the memory the bytes go to, is a broken line:
  // implicit, so that a reader returns what the sink gives or `fail("...")`. Here rather
  // than out of line: every line of a dump passes through, nearly always read.
  LineResult(Result<void> result) {  // NOLINT: implicit like Result
    if (!result) error_ = std::move(result).error();
  }
  LineResult(silkmap::parsers::Unexpected<Error> fault)  // NOLINT: implicit like Result
      : error_(std::move(fault).error()) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  // Of a line read: false for a line of the form that gives no byte, such as a debugger's
  // word that it could not read the memory at an address.
  bool holds_memory() const { return holds_memory_; }

  // Of a refused line: why, and the message the user sees.
  LineFault fault() const { return fault_; }
  const Error& error() const&;
  Error&& error() &&;

 private:
  friend LineResult misfit(std::string_view form_name);
  friend LineResult no_memory();
  LineResult(LineFault fault, Error error) : error_(std::move(error)), fault_(fault) {}

  std::optional<Error> error_;
  LineFault fault_ = LineFault::Broken;
  bool holds_memory_ = true;
};

// "it does not fit the NAME form", the reason of a line that is not of the form at all.
LineResult misfit(std::string_view form_name);

// A line read that holds no memory: the reader of the dump passes it over and counts it.
LineResult no_memory();

}  // namespace hexlore
