// The report of a pattern the regular-expression engine rejects. A syntax error reads
//
//   regex parse error:
//       CTRL(
//           ^
//   error: unclosed group
//
// with the carets under the part of the pattern at fault, counted in terminal columns; any
// other rejection (a compiled form over the engine's size limit) is the engine's own text.
#pragma once

#include <re2/re2.h>

#include <string_view>

#include "description/diagnostics/error.hpp"

namespace silkmap::parsers {

// The engine's default options, without its own report of a rejected pattern on stderr.
RE2::Options quiet_options();

// `expression` was compiled from `pattern` and failed.
Error pattern_error(const RE2& expression, std::string_view pattern);

}  // namespace silkmap::parsers
