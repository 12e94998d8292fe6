/*
 * Finds fields whose masks overlap and fields that reach past the width of their register.
 * check_fields walks the fields of each register in order with a fresh BitHolders, which remembers
 * the latest fields seen on each bit. A field is compared with those holders first and added to
 * them only afterwards, so it never clashes with itself and an overlap is reported on the later
 * field.
 */
#include "decode/check/field_checks.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string>

#include "decode/check/check_text.hpp"
#include "description/width_mask.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Field;
using silkmap::parsers::Register;
using silkmap::parsers::Word;

// The latest fields of a register on each bit, kMostClashesSaid at most a bit, as the fields
// are walked: those a later field is held against, so that a field is never held against
// every one before it.
class BitHolders {
 public:
  // The fields held on a bit of `mask`, in the order of the register, kMostClashesSaid at most.
  std::vector<std::size_t> on_bits_of(Word mask) const {
    std::vector<std::size_t> found;
    // `bits & (bits - 1)` clears the lowest set bit, so the loop runs once for each set bit:
    // 0b1010 visits bit 1, then bit 3.
    for (Word bits = mask; bits != 0; bits &= bits - 1) {
      const Holders& holders = by_bit_[static_cast<std::size_t>(std::countr_zero(bits))];
      found.insert(found.end(), holders.fields.begin(), holders.fields.begin() + holders.count);
    }
    // A field sharing several bits is collected once for each of them. Sorting brings the repeats
    // together for std::unique and restores the field order, so the cut below keeps the earliest
    // of the fields found.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (found.size() > kMostClashesSaid) found.resize(kMostClashesSaid);
    return found;
  }

  void hold(std::size_t field, Word mask) {
    for (Word bits = mask; bits != 0; bits &= bits - 1) {
      by_bit_[static_cast<std::size_t>(std::countr_zero(bits))].hold(field);
    }
  }

 private:
  struct Holders {
    std::array<std::size_t, kMostClashesSaid> fields{};
    std::size_t count = 0;

    void hold(std::size_t field) {
      // A full bit drops its oldest field by shifting the others down one place, which keeps the
      // array ordered from oldest to newest.
      if (count == fields.size()) {
        std::move(fields.begin() + 1, fields.end(), fields.begin());
        --count;
      }
      fields[count++] = field;
    }
  };

  std::array<Holders, 64> by_bit_{};
};

void check_shared_bits(const Register& reg, std::size_t later, const BitHolders& holders,
                       Place place, FindingList& findings) {
  const Field& field = reg.fields[later];
  for (const std::size_t earlier : holders.on_bits_of(field.mask)) {
    // Never 0, as bits_text requires: `earlier` was found on a bit of field.mask.
    const Word shared = field.mask & reg.fields[earlier].mask;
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
  // Clearing the lowest set bit leaves 0 only when there was just one. With a width of 8, the mask
  // 0x180 leaves 0x100 past the register: "bit 8 lies past the register's 8 bits".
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
      BitHolders holders;
      for (std::size_t f = 0; f < reg.fields.size(); ++f) {
        const Place place{p, r + 1, f + 1};
        check_shared_bits(reg, f, holders, place, findings);
        check_past_register(reg, reg.fields[f], place, findings);
        holders.hold(f, reg.fields[f].mask);
      }
    }
  }
}

}  // namespace hexlore
