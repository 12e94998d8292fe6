// The console subcommand: a prompt on one connection to the debug server that stays open, at
// which the chip is read, written, watched, compared with a snapshot and saved, values are
// decoded offline, and the target is halted, let run or handed monitor commands, in the view
// the top-level -f chooses. On a terminal the lines are typed in the decode prompt's line
// editor, with a history of their own and Tab completion of the command words and of the
// register and field names; from a pipe or a file they are read one by one, so that a script
// can drive the console. A failed command is reported with one "Error:" line and the console
// goes on; a lost connection ends it with its error. Ctrl-C ends a watch, or gives up the
// line being typed.
#pragma once

#include <filesystem>
#include <optional>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"

namespace hexlore {

struct Console : SessionOptions {
  bool force = false;                            // read also registers whose read changes them
  std::optional<std::filesystem::path> history;  // the file of the typed lines, if any
};

silkmap::parsers::Result<void> run_console(const silkmap::parsers::Hwio& description,
                                           const Console& request, const DecodeSettings& settings,
                                           Output& out);

}  // namespace hexlore
