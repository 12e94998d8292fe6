// Images for QEMU's mps2-an385 that crash on purpose, for the tests of `fault`: each sets
// SHCSR (and CCR.DIV_0_TRP), runs into one faulting instruction at kFaultingInstruction, and
// ends in a handler that stores 1 at kCounterAddress and loops.
#pragma once

#include <cstdint>
#include <string>

namespace hexlore::testing {

enum class Crash {
  BusFault,       // a load from unmapped 0x60000000 with bus faults enabled
  DivideByZero,   // udiv by 0 with DIV_0_TRP and usage faults enabled
  Undefined,      // udf with usage faults enabled
  EscalatedLoad,  // the load of BusFault with bus faults disabled: a hard fault
};

inline constexpr std::uint32_t kFaultingInstruction = 0x52;
inline constexpr std::uint32_t kUnmappedAddress = 0x60000000;

std::string crashing_image(Crash crash);

}  // namespace hexlore::testing
