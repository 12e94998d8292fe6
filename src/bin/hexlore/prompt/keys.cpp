#include "prompt/keys.hpp"

namespace hexlore {

namespace {

constexpr unsigned char escape = 0x1b;

Key simple_key(KeyKind kind, std::uint8_t modifiers = 0) {
  Key key;
  key.kind = kind;
  key.modifiers = modifiers;
  return key;
}

Key control_key(unsigned char byte) {
  Key key;
  key.kind = KeyKind::Control;
  key.control = byte;
  return key;
}

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}
bool is_final(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7e;
}

// The key of "ESC [ n ~".
KeyKind tilde_key(std::uint16_t number) {
  switch (number) {
    case 1:
    case 7:
      return KeyKind::Home;
    case 3:
      return KeyKind::Delete;
    case 4:
    case 8:
      return KeyKind::End;
    default:
      return KeyKind::Other;
  }
}

// The key of a sequence ending in a letter, the same in the CSI and SS3 forms.
KeyKind letter_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyKind::Up;
    case 'B':
      return KeyKind::Down;
    case 'C':
      return KeyKind::Right;
    case 'D':
      return KeyKind::Left;
    case 'H':
      return KeyKind::Home;
    case 'F':
      return KeyKind::End;
    case 'M':  // Enter on the keypad in application mode
      return KeyKind::Enter;
    default:
      return KeyKind::Other;
  }
}

}  // namespace

std::optional<Key> KeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      return ground(byte);
    case State::Escape:
      return after_escape(byte);
    case State::Csi:
    case State::Ss3:
      return in_sequence(byte);
    case State::Utf8:
      return in_character(byte);
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::expire() {
  if (state_ != State::Escape) return std::nullopt;
  state_ = State::Ground;
  return simple_key(KeyKind::Escape);
}

std::optional<Key> KeyDecoder::ground(unsigned char byte) {
  if (byte == escape) {
    state_ = State::Escape;
    return std::nullopt;
  }
  if (byte == '\r' || byte == '\n') return simple_key(KeyKind::Enter);
  if (byte == 0x7f || byte == 0x08) return simple_key(KeyKind::Backspace);
  if (is_control(byte)) return control_key(byte);
  if (byte < 0x80) {
    Key key;
    key.kind = KeyKind::Text;
    key.bytes[0] = static_cast<char>(byte);
    key.length = 1;
    return key;
  }
  // Lead bytes, with the range of the byte after them that keeps the character in Unicode
  // and out of overlong forms and surrogates. The C1 controls U+0080 to U+009F are left out
  // too: terminals act on them (U+009B starts a sequence) instead of showing them.
  if (byte == 0xc2)
    start_character(byte, 2, 0xa0, 0xbf);
  else if (byte >= 0xc3 && byte <= 0xdf)
    start_character(byte, 2, 0x80, 0xbf);
  else if (byte == 0xe0)
    start_character(byte, 3, 0xa0, 0xbf);
  else if (byte == 0xed)
    start_character(byte, 3, 0x80, 0x9f);
  else if (byte >= 0xe1 && byte <= 0xef)
    start_character(byte, 3, 0x80, 0xbf);
  else if (byte == 0xf0)
    start_character(byte, 4, 0x90, 0xbf);
  else if (byte >= 0xf1 && byte <= 0xf3)
    start_character(byte, 4, 0x80, 0xbf);
  else if (byte == 0xf4)
    start_character(byte, 4, 0x80, 0x8f);
  return std::nullopt;  // a stray continuation byte or one that starts nothing is dropped
}

std::optional<Key> KeyDecoder::after_escape(unsigned char byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
    parameters_ = {};
    parameter_count_ = 0;
    unusual_ = false;
    return std::nullopt;
  }
  // Esc twice: the first was the key itself, the second may start a sequence.
  if (byte == escape) return simple_key(KeyKind::Escape);
  state_ = State::Ground;
  // Esc and a printable character is what terminals send for Alt and that key.
  if (byte >= 0x20 && byte < 0x7f) return simple_key(KeyKind::Other, alt_modifier);
  // A control byte or a character after Esc is a key of its own; the Esc is dropped.
  return ground(byte);
}

std::optional<Key> KeyDecoder::in_sequence(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x3f) {
    add_parameter_byte(byte);
    return std::nullopt;
  }
  const bool ss3 = state_ == State::Ss3;
  state_ = State::Ground;
  if (is_final(byte)) return sequence_key(byte, ss3);
  // Anything else cannot be part of a sequence: the sequence is abandoned and the byte
  // counts on its own, so Ctrl-C or Enter is never swallowed.
  return ground(byte);
}

std::optional<Key> KeyDecoder::in_character(unsigned char byte) {
  if (byte < next_low_ || byte > next_high_) {
    state_ = State::Ground;
    return ground(byte);
  }
  character_.bytes[character_.length++] = static_cast<char>(byte);
  next_low_ = 0x80;
  next_high_ = 0xbf;
  if (character_.length < expected_length_) return std::nullopt;
  state_ = State::Ground;
  return character_;
}

void KeyDecoder::start_character(unsigned char byte, std::uint8_t length, unsigned char low,
                                 unsigned char high) {
  state_ = State::Utf8;
  character_ = Key{};
  character_.kind = KeyKind::Text;
  character_.bytes[0] = static_cast<char>(byte);
  character_.length = 1;
  expected_length_ = length;
  next_low_ = low;
  next_high_ = high;
}

void KeyDecoder::add_parameter_byte(unsigned char byte) {
  if (byte >= '0' && byte <= '9') {
    if (parameter_count_ == 0) parameter_count_ = 1;
    std::uint16_t& number = parameters_[parameter_count_ - 1];
    if (number < 1000) number = static_cast<std::uint16_t>(number * 10 + (byte - '0'));
  } else if (byte == ';') {
    if (parameter_count_ == 0) parameter_count_ = 1;  // the first parameter was left out
    if (parameter_count_ == parameters_.size())
      unusual_ = true;  // more than these keys use
    else
      ++parameter_count_;
  } else {
    unusual_ = true;  // a private marker (<=>?), ':' or an intermediate byte
  }
}

Key KeyDecoder::sequence_key(unsigned char final_byte, bool ss3) const {
  if (unusual_) return simple_key(KeyKind::Other);
  const std::uint16_t modifier_parameter = parameters_[1];
  const auto modifiers =
      static_cast<std::uint8_t>(modifier_parameter >= 2 ? (modifier_parameter - 1) & 0x7 : 0);
  if (final_byte == '~') {
    if (ss3) return simple_key(KeyKind::Other);
    return simple_key(tilde_key(parameters_[0]), modifiers);
  }
  return simple_key(letter_key(final_byte), modifiers);
}

}  // namespace hexlore
