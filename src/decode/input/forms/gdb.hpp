// The debugger's x/Nx output: "0x40014000:\t0x0000001f\t0x00000000", or with a symbol
// "0x20000010 <buf+16>:\t0x1f"; the values' digit count (2, 4, 8 or 16) is their size. As a
// terminal shows it, the capture may hold the command itself, "(gdb) x/2xw 0x40004008",
// which is passed over and says how the values are written: x/4dw and x/4uw give decimal
// words, read as such. "Cannot access memory at address 0x5fff0000" and the line of where the
// program stopped ("0x00000028 in ?? ()") hold no memory and are passed over too.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> gdb_reader();

}  // namespace hexlore
