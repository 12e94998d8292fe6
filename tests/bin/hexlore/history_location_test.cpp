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
  const std::vector<Case> cases = {
      {"/state", "/home/me", "/state/hexlore/history"},
      {"", "/home/me", "/home/me/.local/state/hexlore/history"},
      {"relative/state", "/home/me", "/home/me/.local/state/hexlore/history"},
      {"/state", "", "/state/hexlore/history"},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = history_location(c.state_home, c.home);
    EXPECT_EQ(found ? std::optional(found->string()) : std::nullopt, c.expected)
        << c.state_home << " " << c.home;
  }
}

}  // namespace
}  // namespace hexlore
