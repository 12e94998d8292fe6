#include "decode/check/value_checks.hpp"

#include <bit>
#include <cstddef>
#include <span>
#include <string>

#include "decode/text/number_text.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Field;
using silkmap::parsers::FieldValue;
using silkmap::parsers::Peripheral;
using silkmap::parsers::Register;
using silkmap::parsers::Word;

// A field's bits are counted, not spanned: the values of a field of scattered bits are
// packed as the decode reads them.
unsigned bits_of(const Field& field) { return static_cast<unsigned>(std::popcount(field.mask)); }

bool fits(Word value, unsigned bits) { return bits >= 64 || (value >> bits) == 0; }

std::string value_with_name(const FieldValue& value) {
  return std::string(NumberText::decimal(value.value).view()) + " (" + std::string(value.name) +
         ")";
}

void check_fit(const Field& field, Place place, FindingList& findings) {
  const unsigned bits = bits_of(field);
  for (const FieldValue& value : field.values) {
    if (fits(value.value, bits)) continue;
    findings.add(place, Severity::Warning, "W103",
                 "enumerated value " + value_with_name(value) + " does not fit the field's " +
                     std::string(NumberText::decimal(bits).view()) + " bit" +
                     (bits == 1 ? "" : "s"));
  }
}

// Each value against those before it in its list: a list is short, and a finding names the
// earlier one.
void check_repeats(std::span<const FieldValue> values, Place place, FindingList& findings) {
  for (std::size_t later = 1; later < values.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const FieldValue& a = values[earlier];
      const FieldValue& b = values[later];
      if (a.value == b.value) {
        findings.add(place, Severity::Warning, "W104",
                     "enumerated values " + std::string(a.name) + " and " + std::string(b.name) +
                         " are both " + std::string(NumberText::decimal(a.value).view()));
      }
      if (a.name == b.name) {
        findings.add(place, Severity::Warning, "W105",
                     "two enumerated values are named " + std::string(a.name));
      }
    }
  }
}

}  // namespace

void check_values(const silkmap::parsers::Hwio& description, FindingList& findings) {
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const Peripheral& peripheral = description.peripherals[p];
    for (std::size_t r = 0; r < peripheral.registers.size(); ++r) {
      const Register& reg = peripheral.registers[r];
      for (std::size_t f = 0; f < reg.fields.size(); ++f) {
        const Place place{p, r + 1, f + 1};
        check_fit(reg.fields[f], place, findings);
        check_repeats(reg.fields[f].values, place, findings);
      }
    }
  }
}

}  // namespace hexlore
