// A field's value as the messages about a running chip's fields write it: small ones in
// decimal ("TXEN=1"), the rest in hexadecimal ("DIV=0x2a"), so that a flag reads as a flag and
// a wide field as the bits it holds.
#pragma once

#include <string>

#include "decode/address_lookup.hpp"

namespace hexlore {

std::string field_number(Word value);

}  // namespace hexlore
