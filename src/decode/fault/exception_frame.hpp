// What a Cortex-M core stacked when it took an exception: which stack the frame went to, as
// EXC_RETURN in LR says inside the handler (or CONTROL.SPSEL says outside one), how long the
// frame is, and its words by name, from the bytes read at the stack pointer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/fault/fault_status.hpp"

namespace hexlore {

enum class Stack : std::uint8_t { Main, Process };

// "main" or "process".
std::string_view stack_words(Stack stack);

// The return of a handler that LR holds: the stack the frame is on, and whether the frame
// holds the floating-point registers too.
struct ExceptionReturn {
  Stack stack;
  bool extended;   // FType (bit 4) clear: S0-S15 and FPSCR follow the basic frame
  bool to_thread;  // bit 3: the exception came from thread mode
};

// What LR holds as an EXC_RETURN, or nothing when it holds an address (bits 31:24 are not
// all ones): a handler that has called a function since it was entered.
std::optional<ExceptionReturn> exception_return(FaultWord lr);

// The stack thread mode uses by CONTROL.SPSEL, for a core that is in no exception.
Stack thread_stack(FaultWord control);

// The exception number that IPSR, the low 9 bits of xPSR, holds; 0 in thread mode.
unsigned exception_number(FaultWord xpsr);

// "HardFault", "BusFault", "IRQ 3"…: the exception by its name.
std::string exception_name(unsigned number);

// The words of the basic frame, lowest address first.
inline constexpr std::array<std::string_view, 8> kBasicFrameNames = {"R0",  "R1", "R2", "R3",
                                                                     "R12", "LR", "PC", "xPSR"};
inline constexpr std::size_t kBasicFrameBytes = 32;
// S0-S15, FPSCR and a reserved word after the basic frame.
inline constexpr std::size_t kFloatingPointWords = 18;
inline constexpr std::size_t kExtendedFrameBytes = kBasicFrameBytes + 4 * kFloatingPointWords;

std::size_t frame_bytes(bool extended);

struct StackedFrame {
  Stack stack = Stack::Main;
  FaultWord address = 0;  // where R0 lies
  std::array<FaultWord, 8> basic{};
  std::vector<FaultWord> floating_point;  // S0-S15 and FPSCR; empty for a basic frame

  // The instruction the handler returns to: the faulting one for a precise fault.
  FaultWord return_address() const { return basic[6]; }
  FaultWord xpsr() const { return basic[7]; }
  // The stack pointer before the exception: past the frame, and past the word of padding
  // that xPSR bit 9 says aligned the frame to eight bytes.
  FaultWord stack_pointer_before() const;
};

// The frame from the little-endian bytes read at `address`: frame_bytes(extended) of them.
StackedFrame unstack(Stack stack, FaultWord address, bool extended,
                     std::span<const std::uint8_t> bytes);

}  // namespace hexlore
