// The tool's log: records of every module go to standard error as "[LEVEL] message", the
// level name coloured when the style variable and the terminal allow it.
#pragma once

#include "decode/output/output.hpp"

namespace hexlore {

// Installs the process-wide log: threshold trace with `debug`, info without it; the level
// names coloured with `colour` (colour_rules.hpp decides it); the controls of the messages
// made visible when standard error is a terminal. Call once, before any record is written.
// Each record first sends out what waits in `out`, the writer of standard output, so that the
// two streams sent to one file keep their order; `out` must outlive the log.
void setup_logging(bool debug, bool colour, bool stderr_is_terminal, Output& out);

}  // namespace hexlore
