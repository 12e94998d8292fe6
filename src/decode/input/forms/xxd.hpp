// A hex dump in groups of two bytes with a text column:
// "00000010: 1f00 0000 2a00 0000 0000 0000 0000 0000  ....*..........."; offsets, not addresses.
// A line "*" (xxd -a) repeats the line before it up to the next offset.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> xxd_reader();

}  // namespace hexlore
