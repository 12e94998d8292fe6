// Intel HEX: records 00 (data), 01 (end of file), 02 (segment base) and 04 (upper 16 bits
// of the address); 03 and 05 (start addresses) are passed over. Every checksum is checked.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> ihex_reader();

}  // namespace hexlore
