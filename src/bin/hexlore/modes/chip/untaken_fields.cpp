/*
 * Finds which fields of a register read back other than they were written, and words the result as
 * a message. untaken_fields first rules out registers and fields where a difference would prove
 * nothing, then compares the rest field by field, each shifted down to bit 0. untaken_message
 * takes that list, and tells a register compared whole by its single entry with an empty name.
 */
#include "modes/chip/untaken_fields.hpp"

#include <algorithm>

#include "decode/bits.hpp"
#include "decode/register_names.hpp"
#include "decode/text/number_text.hpp"
#include "decode/word/register_word.hpp"
#include "modes/chip/field_number.hpp"

namespace hexlore {

namespace {

bool judged_by_read_back(const Register& reg) {
  return reg.perm == silkmap::parsers::RegisterPerm::ReadWrite &&
         reg.read_action == silkmap::parsers::ReadAction::None;
}

// A field is plain read-write by its own access or its register's; one of a JSON description
// states none and is as its register is.
bool plain_read_write(const Register& reg, const Field& field) {
  const silkmap::parsers::Access access = silkmap::parsers::access_of(reg, field);
  return access == silkmap::parsers::Access::ReadWrite ||
         access == silkmap::parsers::Access::Unstated;
}

Word bits_of(Word value, Word mask) {
  return (value & mask) >> low_bit(mask);
}

// "TXEN=0, RXEN=0", or, with `written`, the values written to the same fields.
std::string assignments(std::span<const UntakenField> fields, bool written) {
  std::string text;
  for (const UntakenField& field : fields) {
    if (!text.empty()) text += ", ";
    text += field.name;
    text += '=';
    text += field_number(written ? field.written : field.read_back);
  }
  return text;
}

// What was written to the fields: "1" when all of them had the one value, else each by name.
std::string written_text(std::span<const UntakenField> fields) {
  const bool one_value = std::all_of(fields.begin(), fields.end(), [&](const UntakenField& f) {
    return f.written == fields.front().written;
  });
  // Needs at least one field, as front() is taken even when all_of had nothing to compare. Values
  // 1 and 3 differ, so they come out as "A=1, B=3".
  return one_value ? field_number(fields.front().written) : assignments(fields, true);
}

}  // namespace

std::vector<UntakenField> untaken_fields(const Register& reg, Word written, Word read_back) {
  std::vector<UntakenField> untaken;
  if (!judged_by_read_back(reg)) return untaken;
  if (reg.fields.empty()) {
    // Bits that act on a written 1 are left out of the comparison, yet the entry keeps both values
    // whole for the message. With mask 0x7f, 0x81 written and 0x01 read back agree.
    const Word mask = width_mask(reg.width) & ~reg.write_one_acts;
    if ((written & mask) != (read_back & mask)) untaken.push_back({{}, written, read_back});
    return untaken;
  }
  std::vector<const Field*> judged;
  for (const Field& field : reg.fields) {
    // One bit that acts on a written 1 rules out the whole field. A field with an empty mask has
    // no bits to compare.
    if (field.mask != 0 && (field.mask & reg.write_one_acts) == 0 && plain_read_write(reg, field)) {
      judged.push_back(&field);
    }
  }
  // Stable, so that fields starting at the same bit keep the order of the description.
  std::stable_sort(judged.begin(), judged.end(), [](const Field* a, const Field* b) {
    return low_bit(a->mask) < low_bit(b->mask);
  });
  for (const Field* field : judged) {
    const Word wrote = bits_of(written, field->mask);
    const Word reads = bits_of(read_back, field->mask);
    // The name is a view of the description's text, which has to outlive the entry.
    if (wrote != reads) untaken.push_back({field->name, wrote, reads});
  }
  return untaken;
}

std::string untaken_message(const Located& found, std::span<const UntakenField> fields) {
  std::string message = qualified_name(found) + " reads back ";
  if (fields.size() == 1 && fields.front().name.empty()) {
    message += NumberText::padded_hex(fields.front().read_back).view();
    message += " after writing ";
    message += NumberText::padded_hex(fields.front().written).view();
  } else {
    message += assignments(fields, false) + " after writing " + written_text(fields);
  }
  return message + ": the write did not take";
}

}  // namespace hexlore
