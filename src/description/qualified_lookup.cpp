/*
 * Searches registers by the text `PERIPHERAL.REGISTER`, which is built for each register as the
 * nested loops walk the description. A pattern that does not compile ends the call with an error
 * before the walk starts.
 */
#include "description/qualified_lookup.hpp"

#include <re2/re2.h>

#include <string>

#include "description/diagnostics/pattern_error.hpp"

namespace silkmap::parsers {

Result<std::vector<NamedRegister>> find_registers_qualified(const Hwio& hwio,
                                                            std::string_view pattern) {
  const RE2 expression(re2::StringPiece(pattern.data(), pattern.size()), quiet_options());
  if (!expression.ok()) return Unexpected(pattern_error(expression, pattern));

  std::vector<NamedRegister> found;
  std::string qualified;  // reused, so that a register costs no allocation of its own
  for (const Peripheral& peripheral : hwio.peripherals) {
    for (const Register& reg : peripheral.registers) {
      qualified.assign(peripheral.name);
      qualified += '.';
      qualified += reg.name;
      if (expression.Match(re2::StringPiece(qualified), 0, qualified.size(), RE2::UNANCHORED,
                           nullptr, 0)) {
        // The entry holds addresses of records in `hwio`, so the description must outlive the
        // returned list.
        found.push_back({&peripheral, &reg});
      }
    }
  }
  return found;
}

}  // namespace silkmap::parsers
