/*
 * Checks that read_environment takes its values from the lookup function it is given, so the tests
 * need not touch the process's own environment. Each test fills one shared map, then passes
 * fake_lookup, which answers from it. The map has to be filled before the call.
 */
#include "environment.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace hexlore {
namespace {

// The variables the fake lookup answers with; anything else is unset.
std::map<std::string, std::string> variables;

const char* fake_lookup(const char* name) {
  const auto found = variables.find(name);
  // As with getenv, null means unset, while a variable set to nothing gives an empty string. The
  // pointer leads into the map and holds only until that entry is replaced.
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
  // NO_COLOR is set but empty, which has to stay distinct from unset.
  EXPECT_EQ(env.no_color, "");
  EXPECT_EQ(env.clicolor_force, "1");
  EXPECT_EQ(env.clicolor, "0");
  EXPECT_EQ(env.log_style, "never");
  EXPECT_EQ(env.remote, "probe.local:2331");
  EXPECT_EQ(env.state_home, "/state");

  variables = {};
  const Environment empty = read_environment(fake_lookup);
  EXPECT_FALSE(empty.terminal.term || empty.terminal.home || empty.no_color ||
               empty.clicolor_force || empty.clicolor || empty.log_style || empty.remote ||
               empty.state_home);
}

// The values are handed on as they are: what counts for a rule is the rule's to say
// (colour_rules.hpp).
TEST(Environment, ValuesThatAreNotUtf8AreKept) {
  // 0xff and 0xfe occur nowhere in UTF-8, and 0xc3 alone is a two-byte character cut short; the
  // last value is valid.
  variables = {{"CLICOLOR_FORCE", "\xff\xfe"}, {"NO_COLOR", "\xc3"}, {"CLICOLOR", "caf\xc3\xa9"}};
  const Environment env = read_environment(fake_lookup);
  EXPECT_EQ(env.clicolor_force, "\xff\xfe");
  EXPECT_EQ(env.no_color, "\xc3");
  EXPECT_EQ(env.clicolor, "caf\xc3\xa9");
}

}  // namespace
}  // namespace hexlore
