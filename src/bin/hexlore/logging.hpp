// The tool's log: records of every module go to standard error as "[LEVEL] message", the
// level name coloured when the style variable and the terminal allow it.
#pragma once

#include "cli.hpp"

namespace hexlore {

// Installs the process-wide log: threshold trace with `debug`, info without it; the level
// names coloured by `color`, its Auto leaving it to the style variable and the terminal.
// Call once, before any record is written. Each record first sends out what waits for
// standard output, so that the two streams sent to one file keep their order.
void setup_logging(bool debug, ColorChoice color = ColorChoice::Auto);

}  // namespace hexlore
