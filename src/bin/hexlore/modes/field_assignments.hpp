// FIELD=VALUE assignments to a register's fields, as encode and write take them: each
// field found by its name, its value a number as decode reads numbers or else one of the
// field's value names, placed at the field's bits.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/decode.hpp"

namespace hexlore {

struct AssignedValue {
  Word value = 0;
  Word assigned = 0;  // the bits of the fields given
  // What a write of the fields given would do against the description, one message each, in
  // the order given: a field that is read-only ("XOSC.STATUS.STABLE is read-only"), a value
  // that the field's write constraint does not allow. Written nowhere, they are no fault.
  std::vector<std::string> forbidden;
};

// `start` with each assignment's field set to its value. Errors: a text without "=", a field
// the register does not have or has twice over, a field given twice or sharing bits with one
// given before it, a field of no bits or with bits beyond the register's width, an empty
// value, a value name the field does not have or has for two values, a value wider than its
// field.
Result<AssignedValue> assign_fields(const Located& found, Word start,
                                    std::span<const std::string> assignments);

// The field of `found` named `name`. Errors: none has it ("UART0.CTRL has no field 'X'; its
// fields are EN, MODE"), two have it.
Result<const Field*> find_field(const Located& found, std::string_view name);

// The value `text` gives `field` of `found` as FIELD=VALUE does, not yet at the field's bits;
// the errors of assign_fields for one field's value.
Result<Word> field_value_of(const Located& found, const Field& field, std::string_view text);

// The value `text` gives the whole register as =VALUE does: a number as decode reads numbers,
// within the register's width.
Result<Word> whole_value_of(const Located& found, std::string_view text);

}  // namespace hexlore
