/*
 * Checks where the history file is placed for a given state directory and home, and that there is
 * no location when both are missing. The first test passes the two as plain strings. The second
 * puts them in an Environment and also asks for the console's history, which shares the folder
 * under another file name.
 */
#include "history_location.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hexlore {
namespace {

TEST(HistoryLocation, FollowsTheBaseDirectoryRules) {
  struct Case {
    std::string state_home, home;
    std::optional<std::string> expected;
  };
  // An absolute state directory wins even without a home. An empty or relative one is passed over,
  // so "relative/state" with "/home/me" gives the path under /home/me/.local/state.
  const std::vector<Case> cases = {
      {"/state", "/home/me", "/state/hexlore/history"},
      {"", "/home/me", "/home/me/.local/state/hexlore/history"},
      {"relative/state", "/home/me", "/home/me/.local/state/hexlore/history"},
      {"/state", "", "/state/hexlore/history"},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = history_location(c.state_home, c.home);
    // The path becomes an optional string, so a missing location compares with std::nullopt in the
    // same check.
    EXPECT_EQ(found ? std::optional(found->string()) : std::nullopt, c.expected)
        << c.state_home << " " << c.home;
  }
}

// The tool's environment hands in XDG_STATE_HOME and the HOME it read for the terminal; an
// unset variable counts as empty.
TEST(HistoryLocation, TakesBothVariablesFromTheEnvironmentItIsHanded) {
  struct Case {
    std::optional<std::string> state_home, home;
    std::optional<std::string> expected;
    std::optional<std::string> console;  // the console's, apart from the decode prompt's
  };
  const std::vector<Case> cases = {
      {"/state", "/home/me", "/state/hexlore/history", "/state/hexlore/console-history"},
      {std::nullopt, "/home/me", "/home/me/.local/state/hexlore/history",
       "/home/me/.local/state/hexlore/console-history"},
      {"/state", std::nullopt, "/state/hexlore/history", "/state/hexlore/console-history"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh Environment for each case keeps one row's values out of the next.
    Environment env;
    env.state_home = c.state_home;
    env.terminal.home = c.home;
    const auto found = history_location(env);
    EXPECT_EQ(found ? std::optional(found->string()) : std::nullopt, c.expected)
        << c.state_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
    const auto console = console_history_location(env);
    EXPECT_EQ(console ? std::optional(console->string()) : std::nullopt, c.console)
        << c.state_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace hexlore
