#include "environment.hpp"

#include <cstdlib>

#include "description/text/utf8.hpp"

namespace hexlore {

namespace {

std::optional<std::string> variable(VariableLookup lookup, const char* name) {
  const char* value = lookup(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> utf8_variable(VariableLookup lookup, const char* name) {
  std::optional<std::string> value = variable(lookup, name);
  if (value && !silkmap::parsers::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

std::optional<std::string_view> view_of(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return std::string_view(*value);
}

}  // namespace

ColourEnv Environment::colour_env() const {
  return ColourEnv{view_of(clicolor_force), view_of(header_no_color), view_of(clicolor)};
}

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
  env.clicolor_force = utf8_variable(lookup, "CLICOLOR_FORCE");
  env.header_no_color = utf8_variable(lookup, "NO_COLOR");
  env.clicolor = utf8_variable(lookup, "CLICOLOR");
  env.log_style = variable(lookup, "HEXLORE_LOG_STYLE");
  env.remote = variable(lookup, "HEXLORE_REMOTE");
  env.state_home = variable(lookup, "XDG_STATE_HOME");
  return env;
}

Environment process_environment() {
  return read_environment([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace hexlore
