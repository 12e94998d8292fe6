// The one colour vocabulary of the output: a colour and its attributes (an Ink), and the
// forms in which each part of the output writes it. The header of a decoded register uses
// SGR sequences with the attributes joined (ESC "[1;34m"), the table cells the sequences of
// the terminal's description (table.hpp), the log a reset before each attribute's sequence,
// and the prompt 256-colour sequences that it turns off again one by one. Which part is
// coloured at all is for colour_rules.hpp to say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hexlore {

// The sixteen colours of a terminal, by their number.
enum class Colour : std::uint8_t {
  Black,
  Red,
  Green,
  Yellow,
  Blue,
  Magenta,
  Cyan,
  White,
  BrightBlack,
  BrightRed,
  BrightGreen,
  BrightYellow,
  BrightBlue,
  BrightMagenta,
  BrightCyan,
  BrightWhite,
};

// A foreground colour, bold, both or neither.
struct Ink {
  std::optional<Colour> foreground;
  bool bold = false;

  static constexpr Ink of(Colour foreground) { return Ink{foreground, false}; }
  static constexpr Ink bold_only() { return Ink{std::nullopt, true}; }
  constexpr Ink bolded() const { return Ink{foreground, true}; }
  constexpr bool plain() const { return !foreground && !bold; }

  friend constexpr bool operator==(const Ink&, const Ink&) = default;
};

// A text and the ink it is written in.
struct Coloured {
  std::string_view text;
  Ink ink;
};

inline Coloured colour(std::string_view text, Colour foreground) {
  return {text, Ink::of(foreground)};
}
inline Coloured bold(Coloured text) {
  text.ink.bold = true;
  return text;
}

// The header's form. Appends `text` to `out`: alone when `colouring` is off or its ink is
// plain, else wrapped in its opening sequence ESC "[" [1] [;] [3N|9N] "m" and ESC "[0m", the
// opening repeated after every ESC "[0m" inside the text so that the colour holds to the end.
void render(std::string& out, const Coloured& text, bool colouring);

// The log's form: ESC "[0m", then ESC "[1m" when bold, then ESC "[3Nm" or ESC "[9Nm" for the
// foreground. Nothing follows the text but the reset the caller writes.
void append_reset_then_ink(std::string& out, const Ink& ink);

// The prompt's form: ESC "[1m" when bold and ESC "[38;5;Nm" for the foreground, the text, then
// ESC "[39m" and ESC "[22m" to turn off what was turned on. The text alone without `colouring`.
void append_in_256_colours(std::string& out, std::string_view text, const Ink& ink, bool colouring);

}  // namespace hexlore
