// The check subcommand: the faults of the description, found by the checks of
// decode/check/ and shown one finding a line in the order of the description, then counted on
// standard error. With `live`, the chip is read through its debug server too and what it
// holds is held against the description. The run fails (status 1) when there is an error or
// a warning among the findings; notes alone never fail it.
#pragma once

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"

namespace hexlore {

// The session options are those of --live.
struct Check : SessionOptions {
  bool live = false;   // also read the chip
  bool force = false;  // --live reads also registers whose read changes them, and write-only ones
};

silkmap::parsers::Result<void> run_check(const silkmap::parsers::Hwio& description,
                                         const Check& request, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
