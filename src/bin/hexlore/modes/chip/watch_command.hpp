// The watch subcommand: the registers the targets name (as read takes them) read from a
// running chip, shown whole, then read again every interval, and each register whose value
// changed since the read before shown as diff shows two values. Between reads the target
// runs: it is stopped for each read and let go after. A count of reads, or a signal, ends
// the watch, and the target is detached so that it runs on, or with `halt` left stopped.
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

namespace hexlore {

struct Watch : SessionOptions {
  std::vector<std::string> targets;  // as Read takes them
  bool force = false;
  std::chrono::nanoseconds interval = std::chrono::seconds(1);
  std::uint64_t count = 0;  // the reads to make; 0: until a signal ends it
};

silkmap::parsers::Result<void> run_watch(const silkmap::parsers::Hwio& description,
                                         const Watch& request, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
