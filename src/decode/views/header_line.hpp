// The line that opens every decoded register in the table and fields views:
// "NAME // 0x40001000: 0x00000003", its parts coloured when the header colour is on. With two
// values it shows the after value, or the one there is, and says where it came from:
// " (before: 0x00000001)", " (before: none)" or " (after: none)".
#pragma once

#include <string>
#include <string_view>

#include "decode/address_lookup.hpp"
#include "decode/changes.hpp"
#include "decode/printer.hpp"

namespace hexlore {

void append_header(std::string& out, std::string_view name, Word address, Word value,
                   bool colouring);

void append_change_header(std::string& out, std::string_view name, Word address,
                          const Change& change, bool colouring);

// The header of a register with one value as a page shows it: after how often it was accessed
// when the page carries a trace summary's `tally` ("2 reads, 1 write: CTRL // 0x40004008:
// 0x00000003"), else append_header's.
void append_value_header(std::string& out, const AccessTally* tally, std::string_view name,
                         Word address, Word value, bool colouring);

// The header of a register with two values as a page shows it: after what the access was when
// the page carries a trace event's `access` ("12.345678 write, 4 bytes: CTRL // 0x40004008:
// 0x00000003 (before: 0x00000001)", the time when the log has one; a value not known before
// the access says " (before: unknown)"), else append_change_header's.
void append_event_header(std::string& out, const AccessNote* access, std::string_view name,
                         Word address, const Change& change, bool colouring);

// "12.345678 write, 4 bytes: " and "2 reads, 1 write: ", the starts of those two headers.
void append_access_words(std::string& out, const AccessNote& access);
void append_tally_words(std::string& out, const AccessTally& tally);

// " (before: none)" or " (after: none)" for a change with one value, empty for one with both:
// how the views say that a side is missing, after the value of the other.
std::string_view missing_side_note(const Change& change);

}  // namespace hexlore
