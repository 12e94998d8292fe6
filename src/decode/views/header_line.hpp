// The line that opens every decoded register in the table and fields views:
// "NAME // 0x40001000: 0x00000003", its parts coloured when the header colour is on.
#pragma once

#include <string>
#include <string_view>

#include "decode/address_lookup.hpp"

namespace hexlore {

void append_header(std::string& out, std::string_view name, Word address, Word value,
                   bool colouring);

}  // namespace hexlore
