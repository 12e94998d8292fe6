/*
 * Puts a fault into one sentence and gathers it with the status bits, the valid fault addresses
 * and the stacked frame into a FaultReport. fault_sentence tries an escalated fault first, then
 * the causes in CFSR, then the two causes that HFSR holds itself, and the first match gives the
 * whole sentence. The order of kCauses and kGroupMasks therefore decides what is named when
 * several bits are set.
 */
#include "decode/fault/fault_report.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "decode/text/number_text.hpp"

namespace hexlore {

namespace {

// What the stacked return address is to a fault of a cause.
enum class Instruction : std::uint8_t {
  Faulting,  // the instruction that faulted
  // The stacked address is then only a bound on where the write was, which is why the sentence
  // says "before".
  Before,    // past it: the write went out before the bus said no
  None,      // the fault came on entry or return, between instructions
};

// An empty `address` means that no fault address register goes with the cause.
struct Cause {
  unsigned bit;  // in CFSR
  std::string_view words;
  Instruction instruction;
  std::string_view address;  // the fault address register that may hold its address
};

// In the order a fault is named by when several bits are set: the bus and memory faults
// before the usage faults, and of each the one that says most.
constexpr std::array<Cause, 18> kCauses{{
    {9, "Precise data bus error", Instruction::Faulting, "BFAR"},
    {10, "Imprecise data bus error", Instruction::Before, ""},
    {8, "Instruction bus error", Instruction::Faulting, ""},
    {12, "Bus fault on stacking for an exception entry", Instruction::None, ""},
    {11, "Bus fault on unstacking for an exception return", Instruction::None, ""},
    {13, "Bus fault during lazy floating-point state preservation", Instruction::None, ""},
    {1, "Data access violation", Instruction::Faulting, "MMFAR"},
    {0, "Instruction access violation", Instruction::Faulting, ""},
    {4, "Memory management fault on stacking for an exception entry", Instruction::None, ""},
    {3, "Memory management fault on unstacking for an exception return", Instruction::None, ""},
    {5, "Memory management fault during lazy floating-point state preservation", Instruction::None,
     ""},
    {25, "Divide by zero", Instruction::Faulting, ""},
    {24, "Unaligned access", Instruction::Faulting, ""},
    {16, "Undefined instruction", Instruction::Faulting, ""},
    {17, "Invalid state: the Thumb bit is clear", Instruction::Faulting, ""},
    {18, "Invalid PC load by an exception return", Instruction::Faulting, ""},
    {19, "No coprocessor", Instruction::Faulting, ""},
    {20, "Stack overflow", Instruction::None, ""},
}};

// The bits of HFSR that fault_sentence tests: a bus error on a vector read, a configurable fault
// escalated to a hard fault, and a debug event.
constexpr FaultWord kHfsrVectorTable = 1U << 1;
constexpr FaultWord kHfsrForced = 1U << 30;
constexpr FaultWord kHfsrDebugEvent = 1U << 31;

// CFSR's part of each group.
constexpr std::array<std::pair<FaultGroup, FaultWord>, 3> kGroupMasks{{
    {FaultGroup::MemManage, 0x000000ff},
    {FaultGroup::Bus, 0x0000ff00},
    {FaultGroup::Usage, 0xffff0000},
}};

std::string hex(FaultWord value) {
  return std::string(NumberText::padded_hex(value).view());
}

// Gives the first entry of kCauses whose bit is set, not the lowest bit: for 0x02000200, bits 25
// and 9, it is the precise data bus error and not the division. Null when no listed bit is set, as
// when CFSR holds nothing but bit 7 or 15. The pointer goes into the constant table and stays
// valid.
const Cause* cause_of(FaultWord cfsr) {
  for (const Cause& cause : kCauses) {
    if (((cfsr >> cause.bit) & 1U) != 0) return &cause;
  }
  return nullptr;
}

// Goes through the valid addresses alone, so a register that holds no valid address adds nothing
// to the sentence.
std::optional<FaultWord> address_of(const FaultStatus& status, std::string_view name) {
  for (const FaultAddress& valid : valid_fault_addresses(status)) {
    if (valid.name == name) return valid.address;
  }
  return std::nullopt;
}

// Builds the sentence from the cause, the data address if one is valid, and the return address if
// it says something about the cause. With data address A and return address R, a precise bus error
// reads "Precise data bus error at A, from the instruction at R"; without A it ends in "at R".
std::string configurable_sentence(const FaultStatus& status, const Cause& cause,
                                  std::optional<FaultWord> return_address) {
  std::string sentence(cause.words);
  const std::optional<FaultWord> address =
      cause.address.empty() ? std::nullopt : address_of(status, cause.address);
  if (address) sentence += " at " + hex(*address);
  // On stacking, unstacking and the like no single instruction is to blame, so the return address
  // is left out even when it is known.
  if (!return_address || cause.instruction == Instruction::None) return sentence;
  if (cause.instruction == Instruction::Before) {
    return sentence + ", before the instruction at " + hex(*return_address);
  }
  return sentence + (address ? ", from the instruction at " : " at ") + hex(*return_address);
}

// Names the group that the hard fault came from. The first group with a bit set in CFSR wins, in
// the order of kGroupMasks: 0x00000100 has no bit in the memory management part and matches the
// bus mask.
std::string escalation_sentence(const FaultStatus& status) {
  for (const auto& [group, mask] : kGroupMasks) {
    if ((status.cfsr & mask) == 0) continue;
    const std::string from = "Hard fault: escalated from " + std::string(group_words(group));
    // A group that is enabled and was still escalated is put down to its priority.
    if (!fault_enabled(status, group)) return from + " that was disabled";
    return from + " that its priority could not take";
  }
  // Reached when HFSR says the fault was forced but CFSR has no bit set.
  return "Hard fault: escalated from a fault that could not be taken";
}

}  // namespace

std::string fault_sentence(const FaultStatus& status, std::optional<FaultWord> return_address) {
  // Comes before the CFSR causes because an escalated fault leaves its own bits in CFSR as well;
  // tested later, the sentence would not say that it became a hard fault. The return address is
  // not used here.
  if ((status.hfsr & kHfsrForced) != 0) return escalation_sentence(status);
  if (const Cause* cause = cause_of(status.cfsr)) {
    return configurable_sentence(status, *cause, return_address);
  }
  if ((status.hfsr & kHfsrVectorTable) != 0) return "Hard fault: bus error on a vector table read";
  if ((status.hfsr & kHfsrDebugEvent) != 0) {
    return "Hard fault: a debug event while halting debug was off";
  }
  return "No fault is recorded in CFSR or HFSR";
}

// Fills every part of the report from one status, so that the sentence, the bits and the addresses
// agree. `frame_missing` is kept as given, whether or not there is a frame.
FaultReport make_fault_report(const FaultStatus& status, unsigned exception,
                              std::optional<StackedFrame> frame, std::string frame_missing) {
  FaultReport report;
  report.status = status;
  report.exception = exception;
  report.frame = std::move(frame);
  report.frame_missing = std::move(frame_missing);
  std::optional<FaultWord> return_address;
  // Read from the report, as `frame` has been moved from by now. Without a frame the address stays
  // empty and the sentence names no instruction.
  if (report.frame) return_address = report.frame->return_address();
  report.sentence = fault_sentence(status, return_address);
  report.bits = set_status_bits(status);
  report.addresses = valid_fault_addresses(status);
  return report;
}

}  // namespace hexlore
