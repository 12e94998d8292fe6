// The fault subcommand: why a Cortex-M core crashed, from the chip itself. The target is
// stopped, the System Control Block's fault status and address registers are read (each
// with one request of its size, as read does), then the core's registers and the frame the
// exception stacked where EXC_RETURN in LR says. What comes out is the fault in one sentence,
// each status bit that is set with its meaning, the valid fault address, the exception and
// the stacked frame, then CFSR and HFSR decoded in the chosen view; with the json view all
// of it is one object. A core in no exception still gets its fault registers shown, and the
// run then fails.
//
// The target is left stopped, for a crashed target has nothing to resume: the session ends
// by closing the connection, without the detach that would let it run. `resume` detaches as
// read does.
#pragma once

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"

namespace hexlore {

struct Fault : SessionOptions {
  bool force = false;   // also fault registers whose read changes them
  bool resume = false;  // detach at the end, so that the target runs on
};

silkmap::parsers::Result<void> run_fault(const silkmap::parsers::Hwio& description,
                                         const Fault& request, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
