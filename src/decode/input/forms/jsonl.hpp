// hexlore's own JSON Lines, as the json view writes them: one object a line for one register.
// A record of one value (decode, parse, dump, read) gives its "address" and "value"; a record
// of two (diff, write, a watch's changes) gives its "after", and nothing when that is null.
// These are register values, as a file of pairs holds them, not bytes. The JSON is read
// strictly; the address and the value are strings of "0x" and hexadecimal digits, as the view
// writes them, and a record that is not so is refused with the reason.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> jsonl_reader();

}  // namespace hexlore
