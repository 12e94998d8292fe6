// The watch subcommand: the registers the targets name (as read takes them) read from a
// running chip, shown whole, then read again every interval, and each register whose value
// changed since the read before shown as diff shows two values. Between reads the target
// runs: it is stopped for each read and let go after. A count of reads, or a signal, ends
// the watch, and the target is detached so that it runs on.
#pragma once

#include "cli.hpp"
#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

silkmap::parsers::Result<void> run_watch(const silkmap::parsers::Hwio& description,
                                         const Watch& request, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
