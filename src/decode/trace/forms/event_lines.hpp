// hexlore's own plain form of an access log, one access a line: "[TIME] r|w ADDR VALUE
// [SIZE]", the numbers hexadecimal with or without "0x", TIME a decimal number of seconds,
// SIZE the bytes accessed (1 to 8; without it, the register's). What a simulator or a
// script writes most easily.
#pragma once

#include <string_view>

#include "decode/trace/trace_line.hpp"

namespace hexlore {

TraceLine read_event_line(std::string_view line);

}  // namespace hexlore
