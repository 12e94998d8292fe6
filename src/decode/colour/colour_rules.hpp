// Which parts of the output are coloured, decided once at start-up from --color, the
// variables of the environment and which standard streams are terminals, all handed in by
// the tool. Each part has its own rule:
// - the header of a decoded register: CLICOLOR_FORCE set and not "0" turns it on; else
//   NO_COLOR set turns it off; else it is on when CLICOLOR is unset or not "0" and standard
//   output is a terminal. A value of these three that is not valid UTF-8 counts as unset;
// - the table cells are styled from the terminal's description, on a terminal only;
// - the log's level names follow HEXLORE_LOG_STYLE ("always", "never", else auto), in auto
//   on when standard error is a terminal, TERM is set and not "dumb", and NO_COLOR is unset
//   (whatever bytes it holds);
// - the prompt is always coloured.
// --color always or never overrides every rule; with always the cells are styled from TERM's
// description, or the built-in one. The json and pairs views are never coloured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "decode/printer.hpp"
#include "decode/terminal/terminfo.hpp"

namespace hexlore {

// When to colour: by the rules of each part, always, or never (--color).
enum class ColorChoice : std::uint8_t { Auto, Always, Never };

// The variables the rules follow, as the tool read them: nothing when unset, else their bytes.
struct ColourEnv {
  TerminfoEnv terminal;                       // TERM, and where its description is found
  std::optional<std::string> clicolor_force;  // CLICOLOR_FORCE
  std::optional<std::string> no_color;        // NO_COLOR
  std::optional<std::string> clicolor;        // CLICOLOR
  std::optional<std::string> log_style;       // HEXLORE_LOG_STYLE
};

struct StandardTerminals {
  bool output = false;  // standard output is a terminal
  bool error = false;   // standard error is a terminal
};

struct ColourPlan {
  bool header = false;
  std::optional<CellSequences> cells;  // nothing: cells are written plain
  bool log = false;
  bool prompt = true;
};

// The header's rule under --color auto.
bool header_colour_on(const ColourEnv& env, bool stdout_is_terminal);

// The log's rule under --color auto.
bool log_colour_on(const ColourEnv& env, bool stderr_is_terminal);

// The terminal's description is read only when the cells may be styled.
ColourPlan plan_colours(ColorChoice color, Format format, const ColourEnv& env,
                        StandardTerminals terminals, EntryFileReader read_entry = read_entry_file);

}  // namespace hexlore
