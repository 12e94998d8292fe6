// The probe commander's mem8, mem16 and mem32 output: "40014000 = 0000001F 00000000 ",
// without "0x", values of one size (2, 4 or 8 digits) each followed by a space. The command
// that made the display, "J-Link>mem32 40004008, 2", is passed over.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> jlink_reader();

}  // namespace hexlore
