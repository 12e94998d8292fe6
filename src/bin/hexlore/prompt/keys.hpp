// Turns the bytes a terminal sends into key presses: UTF-8 characters, control bytes, and the
// escape sequences of the cursor and editing keys in both their CSI ("ESC [" ...) and SS3
// ("ESC O" ...) forms. Bytes are fed one at a time, so a sequence split across reads still
// decodes; invalid UTF-8 and the C1 control characters are dropped and never become keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hexlore {

enum class KeyKind : std::uint8_t {
  Text,       // one character, in `text()`
  Enter,      // CR or LF
  Backspace,  // DEL or BS
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Escape,   // Esc on its own
  Control,  // any other control byte, in `control`
  Other,    // a sequence of a key the prompt has no use for
};

// Modifier bits, as the terminal encodes them in "ESC [ 1 ; m C" (m - 1).
inline constexpr std::uint8_t shift_modifier = 1;
inline constexpr std::uint8_t alt_modifier = 2;
inline constexpr std::uint8_t ctrl_modifier = 4;

struct Key {
  KeyKind kind = KeyKind::Other;
  std::uint8_t control = 0;    // the byte of a Control key: 3 for Ctrl-C
  std::uint8_t modifiers = 0;  // of a cursor or editing key
  std::uint8_t length = 0;     // of a Text key's bytes
  std::array<char, 4> bytes{};

  std::string_view text() const { return {bytes.data(), length}; }

  friend bool operator==(const Key&, const Key&) = default;
};

class KeyDecoder {
 public:
  // Takes the next byte; gives the key it completes, if any.
  std::optional<Key> feed(unsigned char byte);

  // True when the last byte was an Esc that may start a sequence or be the Esc key itself;
  // the caller waits a moment for more and calls `expire()` when nothing comes.
  bool waiting_after_escape() const { return state_ == State::Escape; }

  // Ends a pending Esc as the Esc key.
  std::optional<Key> expire();

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, Ss3, Utf8 };

  std::optional<Key> ground(unsigned char byte);
  std::optional<Key> after_escape(unsigned char byte);
  std::optional<Key> in_sequence(unsigned char byte);
  std::optional<Key> in_character(unsigned char byte);
  void start_character(unsigned char byte, std::uint8_t length, unsigned char low,
                       unsigned char high);
  void add_parameter_byte(unsigned char byte);
  Key sequence_key(unsigned char final_byte, bool ss3) const;

  State state_ = State::Ground;

  // The sequence being read: up to two numeric parameters, and whether anything the keys
  // here never send (a private marker, an intermediate byte) was seen.
  std::array<std::uint16_t, 2> parameters_{};
  std::uint8_t parameter_count_ = 0;
  bool unusual_ = false;

  // The character being read, and the range its next byte must fall in.
  Key character_{};
  std::uint8_t expected_length_ = 0;
  unsigned char next_low_ = 0x80;
  unsigned char next_high_ = 0xbf;
};

}  // namespace hexlore
