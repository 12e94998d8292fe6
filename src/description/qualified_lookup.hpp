// Finding registers by their qualified name, `PERIPHERAL.REGISTER`: the same search as
// find_registers_named (RE2, unanchored, case-sensitive unless the pattern says "(?i)"), so
// that "^UART0\." finds every register of UART0 and "TIMER.\.CTRL" the CTRL of each timer.
// The matches come in description order, each with the peripheral it was found in.
#pragma once

#include <string_view>
#include <vector>

#include "description/hwio.hpp"
#include "description/lookup.hpp"

namespace silkmap::parsers {

Result<std::vector<NamedRegister>> find_registers_qualified(const Hwio& hwio,
                                                            std::string_view pattern);

}  // namespace silkmap::parsers
