/*
 * Walks peripherals, registers and fields from the top down, noting names that are not C
 * identifiers and warning of names repeated within one parent. Each level keeps its own set of
 * names seen, so the same field name in two registers is no repeat. Only the names of enumerated
 * values are not compared here.
 */
#include "decode/check/name_checks.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "decode/check/check_text.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Field;
using silkmap::parsers::FieldValue;
using silkmap::parsers::Peripheral;
using silkmap::parsers::Register;

bool is_c_identifier(std::string_view name) {
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The empty test must come first, since front() needs a character. The first character may not
  // be a digit: "2ND" fails, "_2ND" passes.
  if (name.empty() || !letter(name.front())) return false;
  for (const char c : name) {
    // Only ASCII ranges are accepted, whatever the locale, so a name with an accented letter
    // fails.
    if (!letter(c) && !digit(c)) return false;
  }
  return true;
}

void check_identifier(std::string_view name, Place place, FindingList& findings) {
  if (is_c_identifier(name)) return;
  findings.add(place, Severity::Note, "N601", "the name is not a C identifier");
}

void check_value_names(std::span<const FieldValue> values, Place place, FindingList& findings) {
  for (const FieldValue& value : values) {
    if (is_c_identifier(value.name)) continue;
    // A Place goes no deeper than a field, so the finding sits at the field and its text has to
    // name the value.
    findings.add(place, Severity::Note, "N601",
                 "enumerated value name " + name_text(value.name) + " is not a C identifier");
  }
}

// Whether `name` was seen before among its kin; it is seen from now on.
bool seen_before(std::unordered_set<std::string_view>& seen, std::string_view name) {
  // insert reports false in its second member when the name was already there. The set holds
  // views, not copies, so the names must stay in the description while it is used.
  return !seen.insert(name).second;
}

void check_fields(const Register& reg, Place place, FindingList& findings) {
  // Starts empty for each register, which limits the comparison to its own fields.
  std::unordered_set<std::string_view> seen;
  for (std::size_t f = 0; f < reg.fields.size(); ++f) {
    const Field& field = reg.fields[f];
    const Place at{place.peripheral, place.reg, f + 1};
    check_identifier(field.name, at, findings);
    check_value_names(field.values, at, findings);
    // Every repeat after the first is reported, so three fields of one name give two warnings, at
    // the second and the third. Names are compared exactly, case included.
    if (seen_before(seen, field.name)) {
      findings.add(at, Severity::Warning, "W603",
                   "a second field of this name in register " + name_text(reg.name));
    }
  }
}

void check_registers(const Peripheral& peripheral, std::size_t p, FindingList& findings) {
  std::unordered_set<std::string_view> seen;
  for (std::size_t r = 0; r < peripheral.registers.size(); ++r) {
    const Register& reg = peripheral.registers[r];
    // Place counts registers from 1, with field 0 meaning the register itself.
    const Place place{p, r + 1, 0};
    check_identifier(reg.name, place, findings);
    if (seen_before(seen, reg.name)) {
      findings.add(place, Severity::Warning, "W602",
                   "a second register of this name in " + name_text(peripheral.name));
    }
    check_fields(reg, place, findings);
  }
}

}  // namespace

void check_names(const silkmap::parsers::Hwio& description, FindingList& findings) {
  std::unordered_set<std::string_view> seen;
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const Peripheral& peripheral = description.peripherals[p];
    check_identifier(peripheral.name, Place{p, 0, 0}, findings);
    // One set serves the whole description, so peripherals that come from different files are
    // compared too.
    if (seen_before(seen, peripheral.name)) {
      findings.add(Place{p, 0, 0}, Severity::Warning, "W604", "a second peripheral of this name");
    }
    check_registers(peripheral, p, findings);
  }
}

}  // namespace hexlore
