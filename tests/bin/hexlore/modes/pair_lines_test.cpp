// The lines of a pair file as parse goes through them, with the look-ahead window.
#include "modes/pair_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

struct Seen {
  std::uint64_t number;
  std::string text;
  bool parsed;
  Word address;
  std::uint64_t entered;  // number of the line entered at the same call, or kNone
};
constexpr std::uint64_t kNone = ~std::uint64_t{0};

std::vector<Seen> walk(const std::string& text, std::size_t ahead = PairLines::kAhead) {
  std::vector<Seen> seen;
  PairLines lines(text, ahead);
  for (const PairLine* line = lines.next(); line; line = lines.next()) {
    const PairLine* entered = lines.entered();
    seen.push_back({line->number, std::string(line->text), line->pair.has_value(),
                    line->pair ? line->pair->address : 0, entered ? entered->number : kNone});
  }
  EXPECT_EQ(lines.next(), nullptr) << "the end stays the end";
  return seen;
}

TEST(PairLines, HandsOutEveryLineThatIsNotBlankInOrder) {
  const std::vector<Seen> seen = walk("1 a\n\n \t\n2,b\r\nnonsense\n\n3 c");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].number, 0u);
  EXPECT_EQ(seen[0].text, "1 a");
  EXPECT_TRUE(seen[0].parsed);
  EXPECT_EQ(seen[0].address, 1u);
  EXPECT_EQ(seen[1].number, 3u);
  EXPECT_EQ(seen[1].text, "2,b");
  EXPECT_EQ(seen[1].address, 2u);
  EXPECT_EQ(seen[2].number, 4u);
  EXPECT_FALSE(seen[2].parsed);
  EXPECT_EQ(seen[3].number, 6u);
  EXPECT_EQ(seen[3].address, 3u);
  EXPECT_TRUE(walk("").empty());
  EXPECT_TRUE(walk("\n \n\t").empty());
}

TEST(PairLines, EachCallReadsTheLineItsDistanceAheadOfTheOneItHandsOut) {
  // Blank lines between the pairs do not count towards the distance. A distance of 0 reads
  // no line ahead: each call enters the line it hands out.
  std::string text;
  const std::size_t pairs = PairLines::kAhead + 3;
  for (std::size_t i = 0; i < pairs; ++i) text += std::to_string(i) + " 0\n\n";
  for (const std::size_t distance : {std::size_t{0}, std::size_t{1}, PairLines::kAhead}) {
    SCOPED_TRACE(distance);
    const std::vector<Seen> seen = walk(text, distance);
    ASSERT_EQ(seen.size(), pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].address, Word{i});
      const std::size_t ahead = i + distance;
      EXPECT_EQ(seen[i].entered, ahead < pairs ? 2 * ahead : kNone);
    }
  }
}

}  // namespace
}  // namespace hexlore
