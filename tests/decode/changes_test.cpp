#include "decode/changes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hexlore {
namespace {

constexpr std::optional<Word> kNone = std::nullopt;

TEST(FindChanges, TheRegistersThatDifferOrAreOnOneSideOnlyInAddressOrder) {
  struct Case {
    std::string what;
    std::vector<AddrVal> before;
    std::vector<AddrVal> after;
    std::vector<RegisterChange> differing;
    std::size_t equal;
  };
  const std::vector<Case> cases = {
      {"nothing on either side", {}, {}, {}, 0},
      {"the same values", {{0x10, 1}, {0x14, 2}}, {{0x10, 1}, {0x14, 2}}, {}, 2},
      {"one value differs",
       {{0x10, 1}, {0x14, 2}, {0x18, 3}},
       {{0x10, 1}, {0x14, 7}, {0x18, 3}},
       {{0x14, {2, 7}}},
       2},
      {"every value differs",
       {{0x10, 1}, {0x14, 2}},
       {{0x10, 2}, {0x14, 1}},
       {{0x10, {1, 2}}, {0x14, {2, 1}}},
       0},
      {"before only", {{0x10, 0}, {0x14, 5}}, {}, {{0x10, {0, kNone}}, {0x14, {5, kNone}}}, 0},
      {"after only", {}, {{0x10, 0}}, {{0x10, {kNone, 0}}}, 0},
      {"a register gone from the middle",
       {{0x10, 1}, {0x14, 2}, {0x18, 3}},
       {{0x10, 1}, {0x18, 3}},
       {{0x14, {2, kNone}}},
       2},
      {"interleaved addresses",
       {{0x1, 1}, {0x3, 3}, {0x5, 5}},
       {{0x2, 2}, {0x3, 4}, {0x6, 6}},
       {{0x1, {1, kNone}}, {0x2, {kNone, 2}}, {0x3, {3, 4}}, {0x5, {5, kNone}}, {0x6, {kNone, 6}}},
       0},
      {"the longer list's tail after the other ends",
       {{0x10, 1}},
       {{0x10, 1}, {0x20, 2}, {0x30, 3}},
       {{0x20, {kNone, 2}}, {0x30, {kNone, 3}}},
       1},
      {"addresses at the top of the range",
       {{UINT64_MAX - 8, 1}, {UINT64_MAX, 2}},
       {{0, 0}, {UINT64_MAX, 3}},
       {{0, {kNone, 0}}, {UINT64_MAX - 8, {1, kNone}}, {UINT64_MAX, {2, 3}}},
       0},
      {"values of 64 bits",
       {{0x10, UINT64_MAX}},
       {{0x10, UINT64_MAX - 1}},
       {{0x10, {UINT64_MAX, UINT64_MAX - 1}}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Changes found = find_changes(c.before, c.after);
    EXPECT_EQ(found.differing, c.differing);
    EXPECT_EQ(found.equal, c.equal);
  }
}

}  // namespace
}  // namespace hexlore
