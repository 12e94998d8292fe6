// The tool's log: records of every module go to standard error as "[LEVEL] message", the
// level name coloured when the style variable and the terminal allow it.
#pragma once

namespace hexlore {

// Installs the process-wide log: threshold trace with `debug`, info without it; the level
// names coloured with `colour` (colour_rules.hpp decides it). Records go out through the
// reporter, which escapes their messages on a terminal and keeps the two streams in order.
// Call once, before any record is written.
void setup_logging(bool debug, bool colour);

}  // namespace hexlore
