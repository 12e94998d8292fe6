/*
 * Holds the access that registers and fields declare against each other and against the side
 * effects their facts record, and adds a warning for each contradiction. check_access walks the
 * description and hands each register to check_register, then its fields one by one to
 * check_field, with the Place the finding belongs to. Facts are asked for by pointer to the
 * record, so the walk passes references to the description's own elements, not copies.
 */
#include "decode/check/access_checks.hpp"

#include <cstddef>
#include <string>

#include "description/access_name.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Access;
using silkmap::parsers::Field;
using silkmap::parsers::RecordFacts;
using silkmap::parsers::Register;

bool writes_only(Access access) {
  return access == Access::WriteOnly || access == Access::WriteOnce;
}

void check_register(const Register& reg, const RecordFacts& facts, Place place,
                    FindingList& findings) {
  const silkmap::parsers::RegisterFacts* own = facts.of_register(&reg);
  if (own == nullptr) return;
  if (reg.access == Access::ReadOnly && !own->modified_write_values.empty()) {
    findings.add(place, Severity::Warning, "W502",
                 "modifiedWriteValues " + own->modified_write_values + " on a read-only register");
  }
  if (writes_only(reg.access) && !own->read_action.empty()) {
    findings.add(place, Severity::Warning, "W503",
                 "readAction " + own->read_action + " on a " +
                     std::string(silkmap::parsers::access_name(reg.access)) + " register");
  }
}

void check_field(const Register& reg, const Field& field, const RecordFacts& facts, Place place,
                 FindingList& findings) {
  const silkmap::parsers::FieldFacts* own = facts.of_field(&field);
  // This compares two declared accesses and needs no facts of the field, so it stands before the
  // null check: a field without facts can still get W501.
  if (reg.access == Access::ReadOnly && writes_only(field.access)) {
    findings.add(place, Severity::Warning, "W501",
                 std::string(silkmap::parsers::access_name(field.access)) +
                     " field in a read-only register");
  }
  if (own == nullptr) return;
  if (reg.access == Access::ReadOnly && !own->modified_write_values.empty()) {
    findings.add(place, Severity::Warning, "W502",
                 "modifiedWriteValues " + own->modified_write_values + " in a read-only register");
  }
  // W504 goes by access_of, which takes the register and the field together, while W501 above
  // reads field.access alone.
  const Access access = silkmap::parsers::access_of(reg, field);
  if (writes_only(access) && !own->read_action.empty()) {
    findings.add(place, Severity::Warning, "W504",
                 "readAction " + own->read_action + " on a " +
                     std::string(silkmap::parsers::access_name(access)) + " field");
  }
}

}  // namespace

void check_access(const silkmap::parsers::Hwio& description, FindingList& findings) {
  const RecordFacts* facts = description.facts();
  // Without facts the whole check is skipped, W501 included.
  if (facts == nullptr) return;
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const auto& registers = description.peripherals[p].registers;
    for (std::size_t r = 0; r < registers.size(); ++r) {
      const Register& reg = registers[r];
      // In a Place, peripherals count from 0 but registers and fields from 1, which leaves 0 in
      // the last position for the register itself: the third field of the first register of the
      // first peripheral is {0, 1, 3}.
      check_register(reg, *facts, Place{p, r + 1, 0}, findings);
      for (std::size_t f = 0; f < reg.fields.size(); ++f) {
        check_field(reg, reg.fields[f], *facts, Place{p, r + 1, f + 1}, findings);
      }
    }
  }
}

}  // namespace hexlore
