/*
 * Checks the text that tells where in an input a byte offset lies, with lines counted from 1 and
 * columns counted in one of two ways.
 */
#include "description/text/position.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace silkmap::parsers {
namespace {

struct Case {
  std::size_t offset;
  ColumnCount count;
  std::string_view expected;
};

TEST(Position, CountsLinesAndEachReadersColumns) {
  constexpr std::string_view kText = "ab\ncd";
  const std::vector<Case> cases = {
      {0, ColumnCount::BytesBefore, " at line 1 column 0"},
      {0, ColumnCount::ThroughTheByte, " at line 1 column 1"},
      {2, ColumnCount::BytesBefore, " at line 1 column 2"},  // the newline itself
      {2, ColumnCount::ThroughTheByte, " at line 1 column 3"},
      {4, ColumnCount::BytesBefore, " at line 2 column 1"},
      {4, ColumnCount::ThroughTheByte, " at line 2 column 2"},
      // At and past the end both count the bytes before it.
      {5, ColumnCount::BytesBefore, " at line 2 column 2"},
      {5, ColumnCount::ThroughTheByte, " at line 2 column 2"},
      {99, ColumnCount::ThroughTheByte, " at line 2 column 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(position_text(kText, c.offset, c.count), c.expected) << c.offset;
  }
}

}  // namespace
}  // namespace silkmap::parsers
