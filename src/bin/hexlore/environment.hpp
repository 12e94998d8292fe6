// The variables of the process environment that change what the tool shows, read once at
// start-up and handed on as values, so that nothing below the tool reads the environment.
#pragma once

#include <optional>
#include <string>

#include "decode/colour/colour_rules.hpp"

namespace hexlore {

// A variable's value, or nullptr when it is unset.
using VariableLookup = const char* (*)(const char* name);

// The colour rules' variables (ColourEnv: TERM and where its description is found, NO_COLOR,
// CLICOLOR_FORCE, CLICOLOR, HEXLORE_LOG_STYLE), handed to them as they are, and the others.
struct Environment : ColourEnv {
  std::optional<std::string> remote;      // HEXLORE_REMOTE: the server of `read` without --remote
  std::optional<std::string> state_home;  // XDG_STATE_HOME, for the history's place
};

Environment read_environment(VariableLookup lookup);

// The environment of this process.
Environment process_environment();

}  // namespace hexlore
