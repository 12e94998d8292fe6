/*
 * Wraps text in SGR sequences: Opening builds the start sequence in a fixed buffer, and render()
 * writes it around the text with a reset at the end.
 */
#include "decode/views/colour.hpp"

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
      // Foreground codes start at 30, the bright ones at 90: Yellow is 3 and gives 33,
      // BrightYellow is 11 and gives 82 + 11 = 93.
      const unsigned code = number < 8 ? 30 + number : 82 + number;
      push(static_cast<char>('0' + code / 10));
      push(static_cast<char>('0' + code % 10));
    }
    push('m');
  }
  std::string_view view() const { return {bytes_, size_}; }

 private:
  void push(char c) { bytes_[size_++] = c; }
  // The longest sequence takes seven bytes; push() checks no bound, so a longer one needs a larger
  // buffer.
  char bytes_[8] = {};
  std::size_t size_ = 0;
};

}  // namespace

void render(std::string& out, const Coloured& text, bool colouring) {
  if (!colouring || (!text.foreground && !text.bold)) {
    out += text.text;
    return;
  }
  const Opening opening(text);
  out += opening.view();

  std::string_view rest = text.text;
  for (std::size_t found = rest.find(reset_sequence); found != std::string_view::npos;
       found = rest.find(reset_sequence)) {
    out += rest.substr(0, found + reset_sequence.size());
    out += opening.view();
    rest.remove_prefix(found + reset_sequence.size());
  }
  out += rest;
  out += reset_sequence;
}

}  // namespace hexlore
