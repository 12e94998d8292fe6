// A condition on a register of a running chip, as watch --until takes it: PERIPHERAL.REGISTER
// .FIELD==VALUE or !=VALUE, or PERIPHERAL.REGISTER==VALUE (!=VALUE) for the whole register.
// The value is read as FIELD=VALUE of write reads it (a number as decode reads numbers, or
// one of the field's value names), so that a condition says of a value what a write of it
// would set. Parsed against the description once; then held up to each value read.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "decode/decode.hpp"
#include "decode/register_names.hpp"

namespace hexlore {

class Condition {
 public:
  // How the value was written, so that the value found is told back the same way.
  enum class Notation : std::uint8_t { Decimal, Hex, Name };

  Condition(Located found, const Field* field, bool equal, Word value, Notation notation);

  // The register the condition reads.
  const Located& found() const { return found_; }

  // "UART0.STATE.TXFULL", or "UART0.STATE" for the whole register.
  std::string subject() const;

  // Whether the condition holds when the register holds `reg_value`.
  bool holds(Word reg_value) const;

  // What the condition looks at when the register holds `reg_value`, as its value was
  // written: "1", "0x1f", or the value's name ("FULL") where the field has one for it.
  std::string seen(Word reg_value) const;

 private:
  Word looked_at(Word reg_value) const;

  Located found_;
  const Field* field_;  // nullptr: the whole register
  bool equal_;          // ==; false for !=
  Word value_;
  Notation notation_;
};

// The condition `text` gives. Errors, each a line: text that is no condition, a register
// that the description lacks, a field the register lacks ("No field UART0.STATE.TXFUL; did
// you mean TXFULL?"), a value name the field lacks, a value wider than its field or register.
Result<Condition> parse_condition(const RegisterNames& names, std::string_view text);

// The first of `conditions` that does not hold, each given the value of its register by
// `value_of(i)`; nullptr when all hold.
template <class ValueOf>
const Condition* first_unmet(std::span<const Condition> conditions, ValueOf value_of) {
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (!conditions[i].holds(value_of(i))) return &conditions[i];
  }
  return nullptr;
}

}  // namespace hexlore
