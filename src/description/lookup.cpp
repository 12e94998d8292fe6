#include "description/lookup.hpp"

#include <re2/re2.h>

#include <cstdint>

#include "description/diagnostics/pattern_error.hpp"

namespace silkmap::parsers {

namespace {

re2::StringPiece piece(std::string_view text) {
  return re2::StringPiece(text.data(), text.size());
}

}  // namespace

Result<std::vector<NamedRegister>> find_registers_named(const Hwio& hwio,
                                                        std::string_view pattern) {
  const RE2 expression(piece(pattern), quiet_options());
  if (!expression.ok()) return Unexpected(pattern_error(expression, pattern));

  std::vector<NamedRegister> found;
  for (const Peripheral& peripheral : hwio.peripherals) {
    for (const Register& reg : peripheral.registers) {
      // Match itself, not PartialMatch: nothing is captured, so the argument handling
      // around it is only a cost paid once per register.
      if (expression.Match(piece(reg.name), 0, reg.name.size(), RE2::UNANCHORED, nullptr, 0)) {
        found.push_back({&peripheral, &reg});
      }
    }
  }
  return found;
}

}  // namespace silkmap::parsers
