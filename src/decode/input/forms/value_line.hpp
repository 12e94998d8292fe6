// The values of a debugger's memory display after a line's address: each written with 2, 4, 8
// or 16 digits, that count being the access size and the same all along the line.
#pragma once

#include <cstddef>
#include <string_view>

#include "decode/input/dump_form.hpp"
#include "decode/input/forms/hex_scan.hpp"

namespace hexlore {

// Whether values of `digits` digits have an access size of one, two, four or eight bytes, at
// most `most_digits` digits (a display whose widest access is 32 bits passes 8).
bool is_value_size(std::size_t digits, std::size_t most_digits = 16);

// The rest of the line: values each followed by a space, the last one's space optional (an
// editor often trims it), laid out from `address`. A line that is not so is a misfit of the
// form named `form_name`.
LineResult read_spaced_values(HexScan& scan, Word address, DumpSink& sink,
                              std::string_view form_name, std::size_t most_digits = 16);

}  // namespace hexlore
