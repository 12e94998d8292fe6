// The pieces of the messages of findings that several families of checks write alike: bits
// by their numbers, counts with their nouns, numbers as the views show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hexlore {

// "bit 4" or "bits 4-5": from the lowest bit of `mask` to its highest; `mask` is not 0.
std::string bits_text(std::uint64_t mask);

// A name as paths and messages quote it: `""` for a record without one, which would leave
// a path empty or a message ending in nothing.
std::string name_text(std::string_view name);

// "UART0.CTRL": a register's path, its names as name_text quotes them.
std::string register_path_text(std::string_view peripheral, std::string_view reg);

// "1 bit", "2 bits".
std::string count_text(std::uint64_t count, std::string_view noun);

// "0x1f".
std::string short_hex_text(std::uint64_t number);

// "0x0000001f", as register values are shown.
std::string padded_hex_text(std::uint64_t number);

}  // namespace hexlore
