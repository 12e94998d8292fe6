// What a reader of a trace form makes of one line: an access; nothing, for a line of the form
// that is no register access (another event of the log, a comment); or the reason the line is
// not of the form. A line read costs no allocation; only a refusal builds its text.
#pragma once

#include <optional>

#include "decode/trace/trace_access.hpp"
#include "description/diagnostics/error.hpp"

namespace hexlore {

using TraceLine = silkmap::parsers::Result<std::optional<TraceAccess>>;

// The line of the form with no access in it.
inline TraceLine passed_over() {
  return std::optional<TraceAccess>();
}

}  // namespace hexlore
