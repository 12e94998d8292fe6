// The line that opens every decoded register in the table and fields views:
// "NAME // 0x40001000: 0x00000003", its parts coloured when the header colour is on. With two
// values it shows the after value, or the one there is, and says where it came from:
// " (before: 0x00000001)", " (before: none)" or " (after: none)".
#pragma once

#include <string>
#include <string_view>

#include "decode/address_lookup.hpp"
#include "decode/changes.hpp"

namespace hexlore {

void append_header(std::string& out, std::string_view name, Word address, Word value,
                   bool colouring);

void append_change_header(std::string& out, std::string_view name, Word address,
                          const Change& change, bool colouring);

// " (before: none)" or " (after: none)" for a change with one value, empty for one with both:
// how the views say that a side is missing, after the value of the other.
std::string_view missing_side_note(const Change& change);

}  // namespace hexlore
