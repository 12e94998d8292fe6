#include "environment.hpp"

#include <cstdlib>

namespace hexlore {

namespace {

std::optional<std::string> variable(VariableLookup lookup, const char* name) {
  const char* value = lookup(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

Environment read_environment(VariableLookup lookup) {
  Environment env;
  env.terminal = TerminfoEnv{
      .term = variable(lookup, "TERM"),
      .msyscon = variable(lookup, "MSYSCON"),
      .terminfo = variable(lookup, "TERMINFO"),
      .terminfo_dirs = variable(lookup, "TERMINFO_DIRS"),
      .home = variable(lookup, "HOME"),
  };
  env.no_color = variable(lookup, "NO_COLOR");
  env.clicolor_force = variable(lookup, "CLICOLOR_FORCE");
  env.clicolor = variable(lookup, "CLICOLOR");
  env.log_style = variable(lookup, "HEXLORE_LOG_STYLE");
  env.remote = variable(lookup, "HEXLORE_REMOTE");
  env.state_home = variable(lookup, "XDG_STATE_HOME");
  return env;
}

Environment process_environment() {
  return read_environment([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace hexlore
