#include "decode/check/value_checks.hpp"

#include <bit>
#include <cstddef>
#include <span>
#include <string>

#include "decode/check/check_text.hpp"
#include "decode/text/number_text.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Field;
using silkmap::parsers::FieldValue;
using silkmap::parsers::Register;
using silkmap::parsers::Word;

// A field's bits are counted, not spanned: the values of a field of scattered bits are
// packed as the decode reads them.
unsigned bits_of(const Field& field) {
  return static_cast<unsigned>(std::popcount(field.mask));
}

bool fits(Word value, unsigned bits) {
  return bits >= 64 || (value >> bits) == 0;
}

std::string decimal_text(Word number) {
  return std::string(NumberText::decimal(number).view());
}

void check_fit(const Field& field, Place place, FindingList& findings) {
  const unsigned bits = bits_of(field);
  for (const FieldValue& value : field.values) {
    if (fits(value.value, bits)) continue;
    findings.add(place, Severity::Warning, "W103",
                 "enumerated value " + decimal_text(value.value) + " (" + name_text(value.name) +
                     ") does not fit the field's " + count_text(bits, "bit"));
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
                     "enumerated values " + name_text(a.name) + " and " + name_text(b.name) +
                         " are both " + decimal_text(a.value));
      }
      if (a.name == b.name) {
        findings.add(place, Severity::Warning, "W105",
                     "two enumerated values are named " + name_text(a.name));
      }
    }
  }
}

// The field's values list by list, as its file gave them: one list for reading and one for
// writing may well share values. One list where the reader kept no such facts.
void check_lists(const Field& field, const silkmap::parsers::FieldFacts* facts, Place place,
                 FindingList& findings) {
  std::size_t listed = 0;
  if (facts != nullptr) {
    for (const std::uint32_t count : facts->value_lists) listed += count;
  }
  if (facts == nullptr || listed != field.values.size()) {
    check_repeats(field.values, place, findings);
    return;
  }
  std::size_t first = 0;
  for (const std::uint32_t count : facts->value_lists) {
    check_repeats(field.values.subspan(first, count), place, findings);
    first += count;
  }
}

}  // namespace

void check_values(const silkmap::parsers::Hwio& description, FindingList& findings) {
  const silkmap::parsers::RecordFacts* facts = description.facts();
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const auto& registers = description.peripherals[p].registers;
    for (std::size_t r = 0; r < registers.size(); ++r) {
      const Register& reg = registers[r];
      for (std::size_t f = 0; f < reg.fields.size(); ++f) {
        const Field& field = reg.fields[f];
        const Place place{p, r + 1, f + 1};
        check_fit(field, place, findings);
        check_lists(field, facts == nullptr ? nullptr : facts->of_field(&field), place, findings);
      }
    }
  }
}

}  // namespace hexlore
