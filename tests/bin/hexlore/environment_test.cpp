#include "environment.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hexlore {
namespace {

// The variables the fake lookup answers with; anything else is unset.
std::map<std::string, std::string> variables;

const char* fake_lookup(const char* name) {
  const auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.c_str();
}

TEST(Environment, EveryVariableIsReadFromTheLookup) {
  variables = {{"TERM", "xterm"},
               {"MSYSCON", "mintty.exe"},
               {"TERMINFO", "/a"},
               {"TERMINFO_DIRS", "/b:/c"},
               {"HOME", "/home/u"},
               {"CLICOLOR_FORCE", "1"},
               {"NO_COLOR", ""},
               {"CLICOLOR", "0"},
               {"HEXLORE_LOG_STYLE", "never"},
               {"HEXLORE_REMOTE", "probe.local:2331"},
               {"XDG_STATE_HOME", "/state"}};
  const Environment env = read_environment(fake_lookup);
  EXPECT_EQ(env.terminal.term, "xterm");
  EXPECT_EQ(env.terminal.msyscon, "mintty.exe");
  EXPECT_EQ(env.terminal.terminfo, "/a");
  EXPECT_EQ(env.terminal.terminfo_dirs, "/b:/c");
  EXPECT_EQ(env.terminal.home, "/home/u");
  EXPECT_EQ(env.no_color, "");
  EXPECT_EQ(env.log_style, "never");
  EXPECT_EQ(env.remote, "probe.local:2331");
  EXPECT_EQ(env.state_home, "/state");
  const ColourEnv colour = env.colour_env();
  EXPECT_EQ(colour.clicolor_force, std::optional<std::string_view>("1"));
  EXPECT_EQ(colour.no_color, std::optional<std::string_view>(""));
  EXPECT_EQ(colour.clicolor, std::optional<std::string_view>("0"));

  variables = {};
  const Environment empty = read_environment(fake_lookup);
  EXPECT_FALSE(empty.terminal.term || empty.terminal.home || empty.no_color || empty.log_style ||
               empty.remote || empty.state_home);
  EXPECT_FALSE(empty.colour_env().clicolor_force || empty.colour_env().no_color);
}

// The header's switch leaves out values that are not valid UTF-8; the log's NO_COLOR rule
// counts the variable as set whatever it holds.
TEST(Environment, HeaderVariablesThatAreNotUtf8CountAsUnset) {
  variables = {{"CLICOLOR_FORCE", "\xff\xfe"}, {"NO_COLOR", "\xc3"}, {"CLICOLOR", "caf\xc3\xa9"}};
  const Environment env = read_environment(fake_lookup);
  const ColourEnv colour = env.colour_env();
  EXPECT_FALSE(colour.clicolor_force.has_value());
  EXPECT_FALSE(colour.no_color.has_value());
  EXPECT_EQ(colour.clicolor, std::optional<std::string_view>("caf\xc3\xa9"));
  EXPECT_EQ(env.no_color, "\xc3");
}

}  // namespace
}  // namespace hexlore
