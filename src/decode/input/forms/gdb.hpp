// The debugger's x/Nx output: "0x40014000:\t0x0000001f\t0x00000000", or with a symbol
// "0x20000010 <buf+16>:\t0x0000001f"; the values' digit count (2, 4, 8 or 16) is their size.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> gdb_reader();

}  // namespace hexlore
