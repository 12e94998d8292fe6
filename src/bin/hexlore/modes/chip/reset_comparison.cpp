/*
 * Judges one value read from a register against its described reset value and words any
 * disagreement as a warning. reset_difference compares just the bits known_reset_bits gives, and
 * builds text once one of them differs: the two values and the mask first, then what
 * differing_fields says of each field. Nothing is read from the target here; the caller brings the
 * value.
 */
#include "modes/chip/reset_comparison.hpp"

#include <string>
#include <string_view>

#include "decode/bits.hpp"
#include "decode/check/check_text.hpp"
#include "decode/text/number_text.hpp"
#include "decode/word/register_word.hpp"
#include "modes/chip/field_number.hpp"

namespace hexlore {

namespace {

// With value 0x25 and mask 0x30, the masked 0x20 moves down by 4 and gives 2.
Word bits_of(Word value, Word mask) {
  return (value & mask) >> low_bit(mask);
}

// The name of the field's value where the description names it, else its number.
std::string field_value_text(const Field& field, Word value) {
  const Word bits = bits_of(value, field.mask);
  for (const silkmap::parsers::FieldValue& named : field.values) {
    if (named.value == bits) return std::string(named.name);
  }
  return field_number(bits);
}

// "TXEN 1, not 0; RXEN 1, not 0": the fields with a bit in `differing`, and "bits
// 0x0000f000 in no field" for those of its bits no field holds.
std::string differing_fields(const Register& reg, Word differing, Word read, Word expected) {
  std::string text;
  Word in_no_field = differing;
  for (const Field& field : reg.fields) {
    // Cleared before the skip below, so that what is left at the end lies in no field: 0xf001 less
    // a field of mask 0x1 leaves 0xf000.
    in_no_field &= ~field.mask;
    if ((field.mask & differing) == 0) continue;
    if (!text.empty()) text += "; ";
    text += field.name;
    text += ' ';
    text += field_value_text(field, read);
    text += ", not ";
    text += field_value_text(field, expected);
  }
  // A register without fields gets an empty text, and the message then ends after the mask.
  if (in_no_field != 0 && !reg.fields.empty()) {
    if (!text.empty()) text += "; ";
    text += "bits ";
    text += NumberText::padded_hex(in_no_field).view();
    text += " in no field";
  }
  return text;
}

}  // namespace

Word known_reset_bits(const Register& reg) {
  return reg.reset_mask & width_mask(reg.width);
}

std::optional<Finding> reset_difference(const Located& found, Word read) {
  const Register& reg = *found.reg;
  const Word mask = known_reset_bits(reg);
  const Word expected = reg.reset_value & mask;
  // Bits outside the mask never count: 0x103 read against 0 under mask 0xff differs in 0x3. An
  // empty mask gives no finding.
  const Word differing = (read ^ expected) & mask;
  if (differing == 0) return std::nullopt;
  std::string message = "reads ";
  message += NumberText::padded_hex(read).view();
  message += ", reset value ";
  message += NumberText::padded_hex(expected).view();
  message += " (mask ";
  message += NumberText::padded_hex(mask).view();
  message += ')';
  if (const std::string fields = differing_fields(reg, differing, read, expected);
      !fields.empty()) {
    message += ": " + fields;
  }
  return Finding{Severity::Warning,
                 kResetDifference,
                 register_path_text(found.peripheral->name, found.reg->name),
                 std::move(message),
                 expected,
                 read};
}

}  // namespace hexlore
