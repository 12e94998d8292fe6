// The variables of the process environment that change what the tool shows, read once at
// start-up and handed on as values, so that nothing below the tool reads the environment.
#pragma once

#include <optional>
#include <string>

#include "decode/terminal/terminfo.hpp"
#include "decode/views/colour.hpp"

namespace hexlore {

// A variable's value, or nullptr when it is unset.
using VariableLookup = const char* (*)(const char* name);

struct Environment {
  TerminfoEnv terminal;                 // which terminal description applies
  std::optional<std::string> no_color;  // NO_COLOR, as it is, for the log's rule
  // CLICOLOR_FORCE, NO_COLOR and CLICOLOR for the header's rule; a value that is not valid
  // UTF-8 counts as unset there.
  std::optional<std::string> clicolor_force;
  std::optional<std::string> header_no_color;
  std::optional<std::string> clicolor;
  std::optional<std::string> log_style;   // HEXLORE_LOG_STYLE
  std::optional<std::string> remote;      // HEXLORE_REMOTE: the server of `read` without --remote
  std::optional<std::string> state_home;  // XDG_STATE_HOME, for the history's place

  ColourEnv colour_env() const;
};

Environment read_environment(VariableLookup lookup);

// The environment of this process.
Environment process_environment();

}  // namespace hexlore
