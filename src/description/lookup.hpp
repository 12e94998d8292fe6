// Finding registers by name: Hwio<W>::find_register_by_name(pattern).
//
// The pattern is a regular expression (RE2 syntax, case-sensitive unless it says "(?i)"),
// searched for anywhere in each register name, so "CTRL" finds CTRL, CTRL2 and TIM_CTRL and
// "^CTRL$" only CTRL. The result holds references into the description in its own order,
// peripheral by peripheral; registers that share a name all appear.
//
// A pattern the engine rejects gives an error (see pattern_error.hpp) and no register is
// looked at.
#pragma once

#include <functional>
#include <vector>

#include "hwio.hpp"

namespace silkmap::parsers {

// What find_register_by_name gives on success.
template <class W>
using RegisterRefs = std::vector<std::reference_wrapper<const Register<W>>>;

}  // namespace silkmap::parsers
