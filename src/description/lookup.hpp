// Finding registers by name: find_registers_named(hwio, pattern).
//
// The pattern is a regular expression (RE2 syntax, case-sensitive unless it says "(?i)"),
// searched for anywhere in each register name, so "CTRL" finds CTRL, CTRL2 and TIM_CTRL and
// "^CTRL$" only CTRL. The result holds references into the description in its own order,
// peripheral by peripheral; registers that share a name all appear.
//
// A pattern the engine rejects gives an error (see pattern_error.hpp) and no register is
// looked at.
#pragma once

#include <vector>

#include "description/hwio.hpp"

namespace silkmap::parsers {

// A register found by name, with the peripheral whose list it was found in: peripherals may
// list the very same registers, so a register alone does not tell which one it came from.
struct NamedRegister {
  const Peripheral* peripheral;
  const Register* reg;
};

// The registers whose names `pattern` matches, each with its peripheral.
Result<std::vector<NamedRegister>> find_registers_named(const Hwio& hwio, std::string_view pattern);

}  // namespace silkmap::parsers
