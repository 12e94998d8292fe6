// The fault status registers of a Cortex-M core's System Control Block as values, and what
// each of their bits means in words: CFSR (its MemManage, BusFault and UsageFault parts),
// HFSR and DFSR, and the fault address registers when their valid bits say they hold one.
// Bits that an architecture leaves reserved read as 0 there, so one table serves every
// profile.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hexlore {

using FaultWord = std::uint32_t;

// The values read from the System Control Block.
struct FaultStatus {
  FaultWord cfsr = 0;
  FaultWord hfsr = 0;
  FaultWord dfsr = 0;
  FaultWord mmfar = 0;
  FaultWord bfar = 0;
  FaultWord afsr = 0;
  FaultWord shcsr = 0;
};

// The faults that CFSR's parts record, each with the enable bit SHCSR has for it.
enum class FaultGroup : std::uint8_t { MemManage, Bus, Usage, Hard, Debug };

// One status bit: where it lies, the name it is shown by ("BFSR.PRECISERR") and its meaning.
struct StatusBit {
  FaultGroup group;
  std::string_view part;  // "MMFSR", "BFSR", "UFSR", "HFSR" or "DFSR"
  std::string_view name;
  unsigned bit;  // in its register: CFSR for the first three parts
  std::string_view meaning;
};

// Every status bit the table knows, MemManage first, then BusFault, UsageFault, HardFault and
// the debug events, each part from its lowest bit up.
std::span<const StatusBit> status_bits();

// The bits of `status` that are set, in the order of status_bits().
std::vector<const StatusBit*> set_status_bits(const FaultStatus& status);

// A fault address register whose valid bit says it holds the address of the access.
struct FaultAddress {
  std::string_view name;  // "MMFAR" or "BFAR"
  FaultWord address;
};

// MMFAR when MMARVALID is set, then BFAR when BFARVALID is.
std::vector<FaultAddress> valid_fault_addresses(const FaultStatus& status);

// Whether SHCSR enables the handler of `group`; the hard fault and debug events have no
// enable bit and count as enabled.
bool fault_enabled(const FaultStatus& status, FaultGroup group);

// "a bus fault", for the sentence that names an escalated fault.
std::string_view group_words(FaultGroup group);

}  // namespace hexlore
