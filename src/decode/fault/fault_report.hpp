// A Cortex-M fault explained: the fault in one sentence, the status bits that are set with
// their meanings, the fault addresses that are valid, and the frame the core stacked, from
// the values the tool has read off the chip. The printers of fault_text.hpp render it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "decode/fault/exception_frame.hpp"
#include "decode/fault/fault_status.hpp"

namespace hexlore {

struct FaultReport {
  FaultStatus status;
  unsigned exception = 0;  // IPSR: 0 in thread mode
  std::optional<StackedFrame> frame;
  std::string frame_missing;  // why there is no frame, for a core in an exception
  std::string sentence;
  std::vector<const StatusBit*> bits;
  std::vector<FaultAddress> addresses;
};

// The fault in words: "Precise data bus error at 0x60000000, from the instruction at
// 0x00000134", "Divide by zero at 0x000001a2", "Hard fault: escalated from a bus fault that
// was disabled". `return_address` is the stacked one, when the frame could be read.
std::string fault_sentence(const FaultStatus& status, std::optional<FaultWord> return_address);

FaultReport make_fault_report(const FaultStatus& status, unsigned exception,
                              std::optional<StackedFrame> frame, std::string frame_missing);

}  // namespace hexlore
