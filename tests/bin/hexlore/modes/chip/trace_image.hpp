// An image for QEMU's mps2-an385 that makes a known run of accesses to UART0 and TIMER0, for
// the tests of `trace` against QEMU's own log of device accesses; then it stores 1 at
// kCounterAddress and loops.
//
// In order: UART0.CTRL written 0x1 and then 0x3 twice (the second 0x3 changes nothing),
// TIMER0.RELOAD written kReload and then the byte at its address plus 1 written kReloadByte1
// (strb), TIMER0.VALUE written kValue, TIMER0.CTRL written 1 (enabled), and TIMER0.VALUE read
// back while the timer counts.
#pragma once

#include <cstdint>
#include <string>

namespace hexlore::testing {

inline constexpr std::uint32_t kUart0Ctrl = 0x40004008;
inline constexpr std::uint32_t kTimer0Ctrl = 0x40000000;
inline constexpr std::uint32_t kTimer0Value = 0x40000004;
inline constexpr std::uint32_t kTimer0Reload = 0x40000008;

inline constexpr std::uint32_t kReload = 0x11223344;
inline constexpr std::uint32_t kReloadByte1 = 0xaa;
inline constexpr std::uint32_t kValue = 0x00100000;

std::string tracing_image();

}  // namespace hexlore::testing
