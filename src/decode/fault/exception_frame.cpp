/*
 * Picks apart the registers and stack bytes of an exception by fixed bit and word positions.
 * exception_return and thread_stack say which stack to look at, frame_bytes how much to read
 * there, and unstack turns those bytes into a StackedFrame, which can then work out the stack
 * pointer from before the exception.
 */
#include "decode/fault/exception_frame.hpp"

#include <array>

namespace hexlore {

namespace {

constexpr FaultWord kReturnPrefix = 0xff000000;
constexpr FaultWord kIpsrMask = 0x1ff;
constexpr unsigned kFirstInterrupt = 16;

// The lowest byte comes first: 78 56 34 12 gives 0x12345678. The span must reach to the end of the
// word asked for.
FaultWord word_at(std::span<const std::uint8_t> bytes, std::size_t index) {
  FaultWord word = 0;
  for (std::size_t i = 0; i < 4; ++i) word |= FaultWord{bytes[4 * index + i]} << (8 * i);
  return word;
}

}  // namespace

std::string_view stack_words(Stack stack) {
  return stack == Stack::Main ? "main" : "process";
}

std::optional<ExceptionReturn> exception_return(FaultWord lr) {
  if ((lr & kReturnPrefix) != kReturnPrefix) return std::nullopt;
  // For 0xfffffffd bits 2, 3 and 4 are all set: the process stack, a basic frame, and a return to
  // thread mode.
  return ExceptionReturn{(lr & (1U << 2)) != 0 ? Stack::Process : Stack::Main,
                         (lr & (1U << 4)) == 0, (lr & (1U << 3)) != 0};
}

Stack thread_stack(FaultWord control) {
  return (control & (1U << 1)) != 0 ? Stack::Process : Stack::Main;
}

unsigned exception_number(FaultWord xpsr) {
  return xpsr & kIpsrMask;
}

std::string exception_name(unsigned number) {
  static constexpr std::array<std::string_view, kFirstInterrupt> kNames = {
      "Thread",       "Reset",       "NMI",      "HardFault", "MemManage", "BusFault",
      "UsageFault",   "SecureFault", "Reserved", "Reserved",  "Reserved",  "SVCall",
      "DebugMonitor", "Reserved",    "PendSV",   "SysTick"};
  if (number < kFirstInterrupt) return std::string(kNames[number]);
  // Interrupts are counted from exception 16, so exception 19 is "IRQ 3".
  return "IRQ " + std::to_string(number - kFirstInterrupt);
}

std::size_t frame_bytes(bool extended) {
  return extended ? kExtendedFrameBytes : kBasicFrameBytes;
}

FaultWord StackedFrame::stack_pointer_before() const {
  // The length follows from floating_point, so that vector must stay empty for a basic frame. A
  // basic frame at 0x20001000 with bit 9 of xPSR set gives 0x20001000 + 32 + 4 = 0x20001024.
  const std::size_t size = floating_point.empty() ? kBasicFrameBytes : kExtendedFrameBytes;
  const FaultWord padding = (xpsr() & (1U << 9)) != 0 ? 4 : 0;
  return address + static_cast<FaultWord>(size) + padding;
}

StackedFrame unstack(Stack stack, FaultWord address, bool extended,
                     std::span<const std::uint8_t> bytes) {
  StackedFrame frame;
  frame.stack = stack;
  frame.address = address;
  for (std::size_t i = 0; i < frame.basic.size(); ++i) frame.basic[i] = word_at(bytes, i);
  if (extended) {
    // The last word of the extension is reserved.
    for (std::size_t i = 0; i + 1 < kFloatingPointWords; ++i) {
      // The extension starts after the eight basic words, so these are words 8 to 24 of the 26 in
      // an extended frame.
      frame.floating_point.push_back(word_at(bytes, frame.basic.size() + i));
    }
  }
  return frame;
}

}  // namespace hexlore
