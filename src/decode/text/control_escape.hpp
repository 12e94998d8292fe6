// Names of the description made harmless for a terminal, as the views show them: each text
// escaped once, when its output goes to a terminal.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "description/text/control_text.hpp"

namespace hexlore {

using silkmap::parsers::append_escaped_controls;
using silkmap::parsers::has_control_characters;

// Escapes the texts handed to it when switched on, and gives them back unchanged when off.
// Texts without control characters are given back as they are, so the common case copies
// nothing; the escaped ones stay valid until clear().
class ControlEscaper {
 public:
  explicit ControlEscaper(bool on) : on_(on) {}

  bool on() const { return on_; }
  // Inline, so that the common case of a text for a file costs no call.
  std::string_view operator()(std::string_view text) { return on_ ? escape(text) : text; }
  void clear() { escaped_.clear(); }

 private:
  std::string_view escape(std::string_view text);

  bool on_;
  std::deque<std::string> escaped_;  // a deque never moves what it holds
};

}  // namespace hexlore
