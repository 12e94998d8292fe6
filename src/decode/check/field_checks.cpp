#include "decode/check/field_checks.hpp"

#include <cstddef>
#include <string>

#include "decode/check/check_text.hpp"
#include "description/width_mask.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Field;
using silkmap::parsers::Register;
using silkmap::parsers::Word;

void check_shared_bits(const Register& reg, std::size_t later, Place place, FindingList& findings) {
  const Field& field = reg.fields[later];
  for (std::size_t earlier = 0; earlier < later; ++earlier) {
    const Word shared = field.mask & reg.fields[earlier].mask;
    if (shared == 0) continue;
    findings.add(
        place, Severity::Error, "E101",
        "shares " + bits_text(shared) + " with field " + name_text(reg.fields[earlier].name));
  }
}

void check_past_register(const Register& reg, const Field& field, Place place,
                         FindingList& findings) {
  if (reg.width >= 64) return;
  const Word past = field.mask & ~silkmap::parsers::width_mask(reg.width);
  if (past == 0) return;
  const bool one_bit = (past & (past - 1)) == 0;
  findings.add(place, Severity::Error, "E102",
               bits_text(past) + (one_bit ? " lies" : " lie") + " past the register's " +
                   count_text(reg.width, "bit"));
}

}  // namespace

void check_fields(const silkmap::parsers::Hwio& description, FindingList& findings) {
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const auto& registers = description.peripherals[p].registers;
    for (std::size_t r = 0; r < registers.size(); ++r) {
      const Register& reg = registers[r];
      for (std::size_t f = 0; f < reg.fields.size(); ++f) {
        const Place place{p, r + 1, f + 1};
        check_shared_bits(reg, f, place, findings);
        check_past_register(reg, reg.fields[f], place, findings);
      }
    }
  }
}

}  // namespace hexlore
