// Colouring of the decode header line with ANSI SGR sequences, and the switch that turns it
// on or off (CLICOLOR_FORCE, NO_COLOR, CLICOLOR and the terminal), worked from the values
// the program hands in. The table cells have their own rule (table.hpp); this one is for the
// header only.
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

struct Coloured {
  std::string_view text;
  std::optional<Colour> foreground;
  bool bold = false;
};

inline Coloured colour(std::string_view text, Colour foreground) {
  return {text, foreground};
}
inline Coloured bold(Coloured text) {
  text.bold = true;
  return text;
}

// Appends `text` to `out`: alone when `colouring` is off or it has neither colour nor bold,
// else wrapped in its opening sequence and ESC "[0m", the opening repeated after every
// ESC "[0m" inside the text so that the colour holds to the end.
void render(std::string& out, const Coloured& text, bool colouring);

// The variables behind the switch; the program leaves out a value that is not valid UTF-8.
struct ColourEnv {
  std::optional<std::string_view> clicolor_force;
  std::optional<std::string_view> no_color;
  std::optional<std::string_view> clicolor;
};

// The switch: CLICOLOR_FORCE set and not "0" turns it on; else NO_COLOR set turns it off;
// else it is on when CLICOLOR is unset or not "0" and standard output is a terminal. The
// terminal is asked only when that last rule needs it.
template <class IsTerminal>
bool colouring_on(const ColourEnv& env, IsTerminal&& stdout_is_terminal) {
  if (env.clicolor_force && *env.clicolor_force != "0") return true;
  if (env.no_color) return false;
  if (env.clicolor && *env.clicolor == "0") return false;
  return stdout_is_terminal();
}

}  // namespace hexlore
