/*
 * Finds the register, lays the assignments over a starting value and shows the result through a
 * Decoder; an error in either of the first two steps returns before any note is reported.
 */
#include "modes/encode_command.hpp"

#include "modes/field_assignments.hpp"
#include "modes/register_argument.hpp"
#include "reporter.hpp"

namespace hexlore {

using silkmap::parsers::Unexpected;

Result<void> run_encode(const silkmap::parsers::Hwio& description, const Encode& encode,
                        const DecodeSettings& settings, Output& out) {
  Result<Located> found = register_of_argument(description.peripherals, encode.name, encode.addr);
  if (!found) return pass_on(std::move(found));
  // Bits outside the assigned fields keep this value: from 0xF0, setting a field of mask 0x3 to 2
  // gives 0xF2.
  const Word start = encode.from_reset ? found->reg->reset_value : encode.from;
  Result<AssignedValue> value = assign_fields(*found, start, encode.assignments);
  if (!value) return pass_on(std::move(value));
  // Nothing is written: what a write would be refused for is only said.
  for (const std::string& forbidden : value->forbidden) report_line("note: " + forbidden);
  Decoder decoder(description.peripherals, out, settings);
  return decoder.show(*found, value->value);
}

}  // namespace hexlore
