/*
 * Builds the results for a line not of the form and for a line read without memory, and hands out
 * a refused line's error, which must exist.
 */
#include "decode/input/line_result.hpp"

#include <cassert>
#include <string>
#include <utility>

namespace hexlore {

LineResult misfit(std::string_view form_name) {
  return LineResult(LineFault::Misfit,
                    Error("it does not fit the " + std::string(form_name) + " form"));
}

LineResult no_memory() {
  LineResult result;
  result.holds_memory_ = false;
  return result;
}

const Error& LineResult::error() const& {
  assert(!has_value());
  return *error_;
}

Error&& LineResult::error() && {
  assert(!has_value());
  return std::move(*error_);
}

}  // namespace hexlore
