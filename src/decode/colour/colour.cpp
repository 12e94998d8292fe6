/*
 * Writes text in an ink of bold and one foreground colour, as terminal escape sequences. render
 * and append_in_256_colours each wrap a whole text, the first closing with a full reset and the
 * second undoing only what it set; append_reset_then_ink switches the ink and leaves it open for
 * what follows.
 */
#include "decode/colour/colour.hpp"

namespace hexlore {

namespace {

constexpr std::string_view reset_sequence = "\x1b[0m";

// The SGR code of a foreground of the sixteen: 30 to 37, then 90 to 97 for the bright ones.
unsigned foreground_code(Colour colour) {
  const auto number = static_cast<unsigned>(colour);
  return number < 8 ? 30 + number : 82 + number;
}

void append_number(std::string& out, unsigned number) {
  // Good for at most two digits, which covers the codes 30 to 97 and the colour numbers 0 to 15.
  if (number >= 10) out += static_cast<char>('0' + number / 10);
  out += static_cast<char>('0' + number % 10);
}

// ESC "[" [bold] [";"] [foreground] "m"; at most ESC "[1;97m".
class Opening {
 public:
  explicit Opening(const Ink& ink) {
    push('\x1b');
    push('[');
    if (ink.bold) push('1');
    if (ink.foreground) {
      if (ink.bold) push(';');
      const unsigned code = foreground_code(*ink.foreground);
      push(static_cast<char>('0' + code / 10));
      push(static_cast<char>('0' + code % 10));
    }
    push('m');
  }
  std::string_view view() const { return {bytes_, size_}; }

 private:
  // Unchecked: the longest opening takes 7 of the 8 bytes.
  void push(char c) { bytes_[size_++] = c; }
  char bytes_[8] = {};
  std::size_t size_ = 0;
};

}  // namespace

void render(std::string& out, const Coloured& text, bool colouring) {
  if (!colouring || text.ink.plain()) {
    out += text.text;
    return;
  }
  const Opening opening(text.ink);
  out += opening.view();

  std::string_view rest = text.text;
  // A reset within the text would drop the ink for the remainder, so the opening follows each one
  // again.
  for (std::size_t found = rest.find(reset_sequence); found != std::string_view::npos;
       found = rest.find(reset_sequence)) {
    out += rest.substr(0, found + reset_sequence.size());
    out += opening.view();
    rest.remove_prefix(found + reset_sequence.size());
  }
  out += rest;
  out += reset_sequence;
}

void append_reset_then_ink(std::string& out, const Ink& ink) {
  // The reset comes first because it clears everything, including an ink set before it. Bold with
  // colour 1 gives ESC[0m, ESC[1m, ESC[31m; a plain ink gives the reset alone.
  out += reset_sequence;
  if (ink.bold) out += "\x1b[1m";
  if (ink.foreground) {
    out += "\x1b[";
    append_number(out, foreground_code(*ink.foreground));
    out += 'm';
  }
}

void append_in_256_colours(std::string& out, std::string_view text, const Ink& ink,
                           bool colouring) {
  if (!colouring) {
    out += text;
    return;
  }
  if (ink.bold) out += "\x1b[1m";
  if (ink.foreground) {
    out += "\x1b[38;5;";
    // The 256-colour form takes the colour's number as it is, without the split into 30s and 90s.
    append_number(out, static_cast<unsigned>(*ink.foreground));
    out += 'm';
  }
  out += text;
  // 39 restores the default foreground and 22 ends bold, so a background or underline set around
  // the text survives, which a full reset would clear. Resets within the text are not looked for
  // here.
  if (ink.foreground) out += "\x1b[39m";
  if (ink.bold) out += "\x1b[22m";
}

}  // namespace hexlore
