/*
 * Decodes raw fault register values by testing them against one constant table. Each row of the
 * table carries its group, and the group decides which register word the row's bit is looked up
 * in. The set bits come back as pointers into the table, while the fault addresses are filtered by
 * the same two valid bits that the table lists. Nothing here keeps state between calls, so the
 * functions can be called in any order.
 */
#include "decode/fault/fault_status.hpp"

#include <array>

namespace hexlore {

namespace {

// Positions in the whole CFSR word, shared by the table and valid_fault_addresses so that the two
// cannot disagree.
constexpr unsigned kMmarValid = 7;
constexpr unsigned kBfarValid = 15;

// Bit numbers count from bit 0 of the full register, not of the part: DIVBYZERO is bit 9 of UFSR,
// which starts at bit 16 of CFSR, hence 25. The array size must match the rows. With fewer rows,
// the zeroed rest would have group MemManage and bit 0, and would show up nameless whenever
// IACCVIOL is set.
constexpr std::array<StatusBit, 29> kStatusBits{{
    {FaultGroup::MemManage, "MMFSR", "IACCVIOL", 0, "instruction access violation"},
    {FaultGroup::MemManage, "MMFSR", "DACCVIOL", 1,
     "data access violation; MMFAR holds the address"},
    {FaultGroup::MemManage, "MMFSR", "MUNSTKERR", 3,
     "memory management fault on unstacking for an exception return"},
    {FaultGroup::MemManage, "MMFSR", "MSTKERR", 4,
     "memory management fault on stacking for an exception entry"},
    {FaultGroup::MemManage, "MMFSR", "MLSPERR", 5,
     "memory management fault during lazy floating-point state preservation"},
    {FaultGroup::MemManage, "MMFSR", "MMARVALID", kMmarValid, "MMFAR holds a valid fault address"},
    {FaultGroup::Bus, "BFSR", "IBUSERR", 8, "instruction bus error"},
    {FaultGroup::Bus, "BFSR", "PRECISERR", 9, "precise data bus error; BFAR holds the address"},
    {FaultGroup::Bus, "BFSR", "IMPRECISERR", 10,
     "imprecise data bus error; the stacked return address is past the faulting instruction"},
    {FaultGroup::Bus, "BFSR", "UNSTKERR", 11, "bus fault on unstacking for an exception return"},
    {FaultGroup::Bus, "BFSR", "STKERR", 12, "bus fault on stacking for an exception entry"},
    {FaultGroup::Bus, "BFSR", "LSPERR", 13,
     "bus fault during lazy floating-point state preservation"},
    {FaultGroup::Bus, "BFSR", "BFARVALID", kBfarValid, "BFAR holds a valid fault address"},
    {FaultGroup::Usage, "UFSR", "UNDEFINSTR", 16, "undefined instruction"},
    {FaultGroup::Usage, "UFSR", "INVSTATE", 17,
     "invalid state: an instruction executed with the Thumb bit of EPSR clear"},
    {FaultGroup::Usage, "UFSR", "INVPC", 18, "invalid PC load by an exception return"},
    {FaultGroup::Usage, "UFSR", "NOCP", 19, "no coprocessor: the FPU is disabled or absent"},
    {FaultGroup::Usage, "UFSR", "STKOF", 20, "stack overflow: a stack limit was passed"},
    {FaultGroup::Usage, "UFSR", "UNALIGNED", 24,
     "unaligned access with CCR.UNALIGN_TRP set, or by an instruction that needs alignment"},
    {FaultGroup::Usage, "UFSR", "DIVBYZERO", 25, "divide by zero with CCR.DIV_0_TRP set"},
    {FaultGroup::Hard, "HFSR", "VECTTBL", 1, "bus fault on a vector table read"},
    {FaultGroup::Hard, "HFSR", "FORCED", 30,
     "escalated from a configurable fault that could not be taken"},
    {FaultGroup::Hard, "HFSR", "DEBUGEVT", 31, "a debug event while halting debug was off"},
    {FaultGroup::Debug, "DFSR", "HALTED", 0, "halted by a halt request or a step"},
    {FaultGroup::Debug, "DFSR", "BKPT", 1, "breakpoint"},
    {FaultGroup::Debug, "DFSR", "DWTTRAP", 2, "data watchpoint or trace match"},
    {FaultGroup::Debug, "DFSR", "VCATCH", 3, "vector catch"},
    {FaultGroup::Debug, "DFSR", "EXTERNAL", 4, "external debug request"},
    {FaultGroup::Debug, "DFSR", "PMU", 5, "performance counter overflow"},
}};

FaultWord register_of(const FaultStatus& status, FaultGroup group) {
  switch (group) {
    case FaultGroup::Hard:
      return status.hfsr;
    case FaultGroup::Debug:
      return status.dfsr;
    // MemManage, Bus and Usage share CFSR, so their rows need no shift of their own.
    default:
      return status.cfsr;
  }
}

bool is_set(FaultWord word, unsigned bit) {
  // `bit` must be below 32, as a shift by the word's width or more is undefined.
  return ((word >> bit) & 1U) != 0;
}

}  // namespace

std::span<const StatusBit> status_bits() {
  return kStatusBits;
}

std::vector<const StatusBit*> set_status_bits(const FaultStatus& status) {
  std::vector<const StatusBit*> set;
  // The loop variable has to stay a reference: the pointers kept must lead into the static table,
  // where they outlive both this call and `status`. With a CFSR of 0x8200 the result is PRECISERR
  // (bit 9), then BFARVALID (bit 15).
  for (const StatusBit& bit : kStatusBits) {
    if (is_set(register_of(status, bit.group), bit.bit)) set.push_back(&bit);
  }
  return set;
}

std::vector<FaultAddress> valid_fault_addresses(const FaultStatus& status) {
  std::vector<FaultAddress> valid;
  // The valid bit alone decides, never the address, since 0 can be a genuine fault address. Both
  // registers may be returned, or neither.
  if (is_set(status.cfsr, kMmarValid)) valid.push_back({"MMFAR", status.mmfar});
  if (is_set(status.cfsr, kBfarValid)) valid.push_back({"BFAR", status.bfar});
  return valid;
}

bool fault_enabled(const FaultStatus& status, FaultGroup group) {
  // SHCSR: MEMFAULTENA, BUSFAULTENA, USGFAULTENA.
  switch (group) {
    case FaultGroup::MemManage:
      return is_set(status.shcsr, 16);
    case FaultGroup::Bus:
      return is_set(status.shcsr, 17);
    case FaultGroup::Usage:
      return is_set(status.shcsr, 18);
    // With no enable bit to test, a hard fault or debug event never looks disabled to a caller.
    default:
      return true;
  }
}

std::string_view group_words(FaultGroup group) {
  switch (group) {
    case FaultGroup::MemManage:
      return "a memory management fault";
    case FaultGroup::Bus:
      return "a bus fault";
    case FaultGroup::Usage:
      return "a usage fault";
    case FaultGroup::Hard:
      return "a hard fault";
    case FaultGroup::Debug:
      return "a debug event";
  }
  // Reached only by a value outside the enumerators; leaving out a default lets compilers warn
  // when a new group has no words.
  return "a fault";
}

}  // namespace hexlore
