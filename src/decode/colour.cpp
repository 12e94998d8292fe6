/*
 * Wraps text in terminal colour sequences and decides once for the process whether headers are
 * coloured. render works on whatever flag it is given; header_colouring derives one from three
 * environment variables and from whether standard output is a terminal.
 */
#include "colour.hpp"

#include <unistd.h>

#include <cstdlib>

#include <utf8proc.h>

#include "terminal.hpp"

namespace hexlore {

namespace {

constexpr std::string_view reset_sequence = "\x1b[0m";

// ESC "[" [bold] [";"] [foreground] "m"; at most ESC "[1;97m".
class Opening {
public:
  explicit Opening(const Coloured& text) {
    push('\x1b');
    push('[');
    if (text.bold) push('1');
    if (text.foreground) {
      if (text.bold) push(';');
      const auto number = static_cast<unsigned>(*text.foreground);
      // Codes for the sixteen colours come in two runs: 0 to 7 give 30 to 37, and 8 to 15 give 90
      // to 97, as 82 + 8 = 90.
      const unsigned code = number < 8 ? 30 + number : 82 + number;
      push(static_cast<char>('0' + code / 10));
      push(static_cast<char>('0' + code % 10));
    }
    push('m');
  }
  std::string_view view() const { return {bytes_, size_}; }

private:
  // Unchecked: the longest sequence takes 7 of the 8 bytes, so a further attribute needs a larger
  // array.
  void push(char c) { bytes_[size_++] = c; }
  char bytes_[8] = {};
  std::size_t size_ = 0;
};

bool valid_utf8(std::string_view text) {
  auto bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t codepoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes, left, &codepoint);
    // utf8proc_iterate returns a negative error for malformed bytes; stopping at zero too keeps
    // the loop from standing still.
    if (length <= 0) return false;
    bytes += length;
    left -= length;
  }
  return true;
}

std::optional<std::string_view> utf8_variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and malformed both give nullopt, while a variable set to nothing gives an empty view.
  // The view points into the environment itself, so it holds only while that variable is
  // unchanged.
  if (value == nullptr || !valid_utf8(value)) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

void render(std::string& out, const Coloured& text, bool colouring) {
  if (!colouring || (!text.foreground && !text.bold)) {
    out += text.text;
    return;
  }
  const Opening opening(text);
  out += opening.view();

  std::string_view rest = text.text;
  // A reset inside the text would end the outer colour early, so the opening is written again
  // after each one.
  for (std::size_t found = rest.find(reset_sequence); found != std::string_view::npos;
       found = rest.find(reset_sequence)) {
    out += rest.substr(0, found + reset_sequence.size());
    out += opening.view();
    rest.remove_prefix(found + reset_sequence.size());
  }
  out += rest;
  out += reset_sequence;
}

ColourEnv ColourEnv::from_process() {
  return ColourEnv{utf8_variable("CLICOLOR_FORCE"), utf8_variable("NO_COLOR"),
                   utf8_variable("CLICOLOR")};
}

bool header_colouring() {
  // Worked out at the first call and kept, so later changes to the environment have no effect.
  static const bool on =
      colouring_on(ColourEnv::from_process(), [] { return is_terminal(STDOUT_FILENO); });
  return on;
}

}  // namespace hexlore
