// The registers of a stopped Cortex-M core, read through its debug server: r0-r15 and xPSR
// from the reply to `g`, where the server's target description (or, without one, the layout
// a debugger assumes of an Arm server) puts them, and MSP, PSP and CONTROL with `p` where
// the description names them. A register the reply to `g` does not hold is read with `p`.
#pragma once

#include <array>
#include <optional>

#include "decode/fault/fault_status.hpp"
#include "description/diagnostics/error.hpp"
#include "remote/client.hpp"

namespace hexlore {

struct CoreRegisters {
  std::array<FaultWord, 16> r{};  // r13 is the stack pointer in use, r14 LR, r15 PC
  FaultWord xpsr = 0;
  // Nothing where the server does not give them (QEMU's M-profile stub names none).
  std::optional<FaultWord> msp;
  std::optional<FaultWord> psp;
  std::optional<FaultWord> control;
};

// The error is one of the session, or a server that gives no r0-r15 or xPSR.
silkmap::parsers::Result<CoreRegisters> read_core_registers(remote::Client& client);

}  // namespace hexlore
