// The last known value of every register a trace touched, which turns its accesses into
// changes: before a register's first access its value is unknown, or its reset value when
// the trace starts from reset. A write sets the bytes it covers (little-endian: the byte at
// the register's address plus n holds bits 8n to 8n+7); a read does the same with what it
// returned, so that a read of something else than the known value is a change the hardware
// made. A value is known once all its bits are; until then it shows with the bits not yet
// seen as 0, and the change of its next access has no before value.
//
// Each register takes room once, at its first access, however long the trace.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/changes.hpp"

namespace hexlore {

struct RegisterState {
  Located found;
  Word value = 0;
  Word known = 0;  // the bits of `value` that an access or the reset value gave
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
};

class RegisterStates {
 public:
  explicit RegisterStates(bool from_reset) : from_reset_(from_reset) {}

  // The register's values before and after an access of `size` bytes, `offset` bytes into
  // it, that wrote or read `value`.
  Change apply(const Located& found, std::uint32_t offset, std::uint32_t size, Word value,
               bool write);

  // The registers accessed, in address order (of two at one address, in description order
  // of their peripherals).
  std::vector<const RegisterState*> touched() const;

 private:
  RegisterState& state_of(const Located& found);

  bool from_reset_;
  std::unordered_map<const Register*, RegisterState> states_;
};

}  // namespace hexlore
