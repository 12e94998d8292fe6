// Writing JSON: strings escaped as JSON requires, for the json view of decoded registers and
// of the register listing, into the room the view has made for them beforehand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/views/presized_writer.hpp"

namespace hexlore {

// The room to make for put_json_string of `text`: the text and its quotes. Names that need
// escapes are rare, and their escapes grow the room as they are written.
constexpr std::size_t json_string_room(std::string_view text) {
  return text.size() + 2;
}

namespace json_stops {

// What a byte asks for: nothing, an escape wherever the text goes, an escape on a terminal
// only (DEL), or a look at the next byte on a terminal (the first byte of U+0080 to U+00BF).
enum Stop : std::uint8_t { Plain, Always, TerminalOnly, C1Lead };

constexpr std::array<Stop, 256> make_stops() {
  std::array<Stop, 256> stops{};
  for (unsigned byte = 0; byte < 0x20; ++byte) stops[byte] = Always;
  stops['"'] = Always;
  stops['\\'] = Always;
  stops[0x7f] = TerminalOnly;
  stops[0xc2] = C1Lead;
  return stops;
}
inline constexpr std::array<Stop, 256> kStops = make_stops();

}  // namespace json_stops

// Whether `text` goes into a JSON string as it is, wherever the JSON goes: names and meanings
// nearly always do, and are then copied as one piece.
inline bool json_plain(std::string_view text) {
  for (const char c : text) {
    if (json_stops::kStops[static_cast<unsigned char>(c)] != json_stops::Plain) return false;
  }
  return true;
}

// `text` in double quotes: '"', '\' and the bytes below 0x20 escaped ("\n", "\u001b"...),
// everything else as it is. With `for_terminal`, DEL and the C1 controls U+0080 to U+009F are
// escaped too ("\u009b"), so that no control character reaches a terminal; the JSON means the
// same.
void put_json_string(PresizedWriter& out, std::string_view text, bool for_terminal);

// `key` (a literal: a member's quoted name and its colon), then `text` as put_json_string
// writes it; a plain text goes in with its key as one piece.
template <std::size_t N>
void put_json_member(PresizedWriter& out, const char (&key)[N], std::string_view text,
                     bool for_terminal) {
  if (json_plain(text)) {
    out.put(key, '"', text, '"');
    return;
  }
  out.put(key);
  put_json_string(out, text, for_terminal);
}

}  // namespace hexlore
