// The hex dumps of xxd: "00000010: 1f00 0000 2a00 0000 0000 0000 0000 0000  ....*...........",
// groups of bytes (two by default, -g sets it) and a text column, at offsets rather than
// addresses; and those of xxd -e, whose groups are little-endian words (xxd_line.hpp). A line
// "*" (xxd -a) repeats the line before it up to the next offset. Each reader refuses a line
// that shows its groups in the other order.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> xxd_reader();
std::unique_ptr<FormReader> xxd_e_reader();

}  // namespace hexlore
