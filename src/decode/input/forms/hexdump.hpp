// The canonical hex dump: "00000010  1f 00 00 00 2a 00 00 00  00 00 ... 00  |....*...|"; a line
// "*" stands for repeats of the line before it up to the next offset, and a last line of an
// offset alone is the length.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> hexdump_reader();

}  // namespace hexlore
