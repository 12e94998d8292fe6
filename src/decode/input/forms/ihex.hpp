// Intel HEX: records 00 (data), 01 (end of file), 02 (segment base) and 04 (upper 16 bits
// of the address); 03 and 05 (start addresses) are passed over. Every checksum is checked.
// A data record that runs past the end of the 64 KiB of its segment, or past 0xffffffff after
// an upper address record, goes on at the start of it, as the format defines; a record after
// the end-of-file record is an error.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> ihex_reader();

}  // namespace hexlore
