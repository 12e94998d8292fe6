/*
 * Holds each register's reset value against two masks, that of its width and its own reset mask.
 * The two checks are independent, and one register can draw both warnings.
 */
#include "decode/check/reset_checks.hpp"

#include <cstddef>
#include <string>

#include "decode/check/check_text.hpp"
#include "description/width_mask.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Register;
using silkmap::parsers::Word;

Word register_bits(const Register& reg) {
  return silkmap::parsers::width_mask(reg.width);
}

void check_reset(const Register& reg, Place place, FindingList& findings) {
  // An 8-bit register with reset value 0x1FF has 0x100 left over here.
  if ((reg.reset_value & ~register_bits(reg)) != 0) {
    findings.add(place, Severity::Warning, "W401",
                 "reset value " + padded_hex_text(reg.reset_value) +
                     " has bits past the register's " + count_text(reg.width, "bit"));
  }
  // No reset mask at all: no reset value was given, and its bits are all unknown.
  const Word unmasked = reg.reset_value & ~reg.reset_mask & register_bits(reg);
  if (reg.reset_mask != 0 && unmasked != 0) {
    findings.add(place, Severity::Warning, "W402",
                 "reset value " + padded_hex_text(reg.reset_value) + " has bits " +
                     padded_hex_text(unmasked) + " outside its reset mask " +
                     padded_hex_text(reg.reset_mask));
  }
}

}  // namespace

void check_resets(const silkmap::parsers::Hwio& description, FindingList& findings) {
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const auto& registers = description.peripherals[p].registers;
    for (std::size_t r = 0; r < registers.size(); ++r) {
      check_reset(registers[r], Place{p, r + 1, 0}, findings);
    }
  }
}

}  // namespace hexlore
