// Motorola S-records: S1 to S3 carry data at 16, 24 and 32-bit addresses, and a record that
// runs past the last address of its field is an error; S0 (header) is passed over, the count
// of data records that S5 and S6 give is checked, and S7 to S9 (start addresses) end the
// records: one after them is an error. Every checksum is checked.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> srec_reader();

}  // namespace hexlore
