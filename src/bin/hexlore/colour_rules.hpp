// Which parts of the output are coloured, decided once at start-up from --color, the
// environment and which standard streams are terminals. Each part has its own rule:
// - the header of a decoded register follows CLICOLOR_FORCE, NO_COLOR, CLICOLOR and whether
//   standard output is a terminal (colour.hpp);
// - the table cells are styled from the terminal's description, on a terminal only;
// - the log's level names follow HEXLORE_LOG_STYLE, else TERM, NO_COLOR and standard error;
// - the prompt is always coloured.
// --color always or never overrides every rule. The JSON view is never coloured.
#pragma once

#include <optional>

#include "args.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/views/view.hpp"
#include "environment.hpp"

namespace hexlore {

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

// The terminal's description is read only when the cells may be styled.
ColourPlan plan_colours(ColorChoice color, Format format, const Environment& env,
                        StandardTerminals terminals, EntryFileReader read_entry = read_entry_file);

}  // namespace hexlore
