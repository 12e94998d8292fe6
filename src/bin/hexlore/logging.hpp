// The tool's log: records of every module go to standard error as "[LEVEL] message", the
// level name coloured when the style variable and the terminal allow it.
#pragma once

namespace hexlore {

// Installs the process-wide log: threshold trace with `debug`, info without it. Call once,
// before any record is written.
void setup_logging(bool debug);

}  // namespace hexlore
