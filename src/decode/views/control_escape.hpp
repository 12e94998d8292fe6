// Texts of the description made harmless for a terminal: control characters (C0, DEL and the
// C1 range U+0080 to U+009F) written visibly as "\x1b", "\x7f", "\x9b", so that a description
// cannot recolour, retitle or otherwise drive the terminal it is shown on.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace hexlore {

// Whether `text` holds a character that escaping changes.
bool has_control_characters(std::string_view text);

// Appends `text` to `out` with each control character as "\x" and two lower-case digits.
void append_escaped_controls(std::string& out, std::string_view text);

// Escapes the texts handed to it when switched on, and gives them back unchanged when off.
// Texts without control characters are given back as they are, so the common case copies
// nothing; the escaped ones stay valid until clear().
class ControlEscaper {
 public:
  explicit ControlEscaper(bool on) : on_(on) {}

  bool on() const { return on_; }
  std::string_view operator()(std::string_view text);
  void clear() { escaped_.clear(); }

 private:
  bool on_;
  std::deque<std::string> escaped_;  // a deque never moves what it holds
};

}  // namespace hexlore
