// Motorola S-records: S1 to S3 carry data at 16, 24 and 32-bit addresses; S0 (header),
// S5 and S6 (counts) and S7 to S9 (start addresses) are passed over. Every checksum is checked.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> srec_reader();

}  // namespace hexlore
