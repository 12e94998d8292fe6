// The memory display of the on-chip debugger's mdb, mdh, mdw and mdd commands:
// "0x40014000: 0000001f 00000000 ", an address of at least eight digits and values of one
// size (2, 4, 8 or 16 digits), each followed by a space. The command that made the display,
// "> mdw 0x40004008 2" as the telnet prompt shows it, is passed over.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> openocd_reader();

}  // namespace hexlore
