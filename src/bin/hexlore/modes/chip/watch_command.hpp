// The watch subcommand: the registers the targets name (as read takes them) read from a
// running chip, shown whole, then read again every interval, and each register whose value
// changed since the read before shown as diff shows two values. Between reads the target
// runs: it is stopped for each read and let go after. A count of reads, or a signal, ends
// the watch, and the target is detached so that it runs on, or with `halt` left stopped.
//
// For a test rig, conditions (condition.hpp) end the watch as soon as all of them hold,
// checked on every read from the first on; a count of reads or a time that ends first is
// an error that names the first condition still not met. The registers of the conditions are
// read beside the targets' but shown only when a target names them too: what is shown stays
// what the targets ask for.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"
#include "modes/chip/session_signals.hpp"
#include "remote/client.hpp"

namespace hexlore {

struct Watch : SessionOptions {
  std::vector<std::string> targets;  // as Read takes them
  bool force = false;
  std::chrono::nanoseconds interval = std::chrono::seconds(1);
  std::uint64_t count = 0;         // the reads to make; 0: until a signal ends it
  std::vector<std::string> until;  // conditions that end the watch once all of them hold
  // How long the conditions may take, counted from the first read; 0: no bound.
  std::chrono::nanoseconds timeout_after{0};
  bool timestamps = false;  // each read's time since the first (read_time.hpp)
};

// The watch in a session already open: the target is stopped for the first read and, when
// `runs_between`, let run between two reads, stopped for each; otherwise it stays stopped
// throughout. A signal ends the watch with the target as the pause left it: running.
silkmap::parsers::Result<void> watch_in_session(remote::Client& client,
                                                const SessionSignals& signals,
                                                const silkmap::parsers::Hwio& description,
                                                const Watch& request,
                                                const DecodeSettings& settings, Output& out,
                                                bool runs_between = true);

silkmap::parsers::Result<void> run_watch(const silkmap::parsers::Hwio& description,
                                         const Watch& request, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
