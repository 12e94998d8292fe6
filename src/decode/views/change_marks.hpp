// How the values that changed stand out in the text views of a register with two values:
// bold yellow when the cells are styled, bright for the after value; else after a marker.
#pragma once

#include <string_view>

#include "decode/colour/colour.hpp"

namespace hexlore {

inline constexpr std::string_view kChangeMarker = "*";

constexpr Ink changed_ink(bool after) {
  return Ink::of(after ? Colour::BrightYellow : Colour::Yellow).bolded();
}

}  // namespace hexlore
