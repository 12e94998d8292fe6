// The signals that could end or stop the process while the prompt has the terminal raw.
// For as long as they are watched, each of SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP,
// SIGTTIN and SIGTTOU first gives the terminal its saved modes back, then takes its previous
// disposition again and is raised anew, so the process still ends or stops by it with the
// status a shell expects. SIGCONT puts the terminal back into raw mode (when the process has
// the terminal to itself again) and asks for the line to be drawn afresh. Signals whose
// disposition was "ignore" stay ignored. Only one terminal is watched at a time.
#pragma once

#include <termios.h>

#include "description/diagnostics/error.hpp"

namespace hexlore {

class TerminalSignals {
 public:
  TerminalSignals() = default;
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;
  ~TerminalSignals() { (void)stop_watching(); }

  // From now on the terminal `fd` counts as being in `raw` mode, `saved` being the modes it
  // gets back. The error is the system's text.
  silkmap::parsers::Result<void> watch(int fd, const termios& saved, const termios& raw);

  // The previous dispositions again, and `fd` given its saved modes; the error is the
  // system's text for restoring the modes.
  silkmap::parsers::Result<void> stop_watching();

  // Readable once the process has been continued after a stop.
  int resumed_fd() const { return wake_read_; }

  // Whether the process has been continued since the last call.
  bool take_resumed();

 private:
  bool watching_ = false;
  int wake_read_ = -1;
};

}  // namespace hexlore
