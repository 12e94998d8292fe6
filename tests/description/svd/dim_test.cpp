#include "description/svd/dim.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace silkmap::parsers::svd {
namespace {

std::string indices(std::string_view dim_index, std::uint64_t count) {
  DimIndices list;
  list.assign(dim_index, count);
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : ",") + std::string(list[i]);
  return out;
}

TEST(SvdDim, IndexTextsFromRangesLettersAndLists) {
  EXPECT_EQ(indices("", 3), "0,1,2");
  EXPECT_EQ(indices("0-3", 4), "0,1,2,3");
  EXPECT_EQ(indices("A-D", 4), "A,B,C,D");
  EXPECT_EQ(indices("a,b,c", 3), "a,b,c");
  EXPECT_EQ(indices("1-2,X,4-5", 5), "1,2,X,4,5");
  EXPECT_EQ(indices("A-z", 2), "A-z,1");  // not one letter range: a text of its own
  EXPECT_EQ(indices("5-3", 1), "5-3");    // nor a backward one
  EXPECT_EQ(indices("0-4294967295", 2), "0,1");
}

TEST(SvdDim, LongArraysAreNotCut) {
  DimIndices list;
  list.assign("", 9000);
  ASSERT_EQ(list.size(), 9000u);
  EXPECT_EQ(list[8999], "8999");
  list.assign("0-9999", 5000);
  ASSERT_EQ(list.size(), 5000u);
  EXPECT_EQ(list[4999], "4999");
}

// The count must agree with what assign makes of the same text, without making the names:
// a range may list more than memory holds.
TEST(SvdDim, NamesInCountsWhatTheTextLists) {
  const std::pair<std::string_view, std::uint64_t> cases[] = {
      {"", 0},
      {"a", 1},
      {" x , Y-Z ", 3},
      {"3-4,b-c", 4},
      {"1-2,X,4-5", 5},
      {"A-z", 1},
      {"5-3", 1},
      {"a,b,", 2},
      {"a,,b", 3},
      {"0-4294967295", 4294967296},
      {"0-9999999999999999999,0-9999999999999999999", ~std::uint64_t{0}},
  };
  for (const auto& [text, names] : cases) {
    EXPECT_EQ(DimIndices::names_in(text), names) << text;
    if (names < 100) {
      // One element more than the text lists is filled with its decimal index.
      DimIndices list;
      list.assign(text, names + 1);
      EXPECT_EQ(list[names], std::to_string(names)) << text;
    }
  }
}

TEST(SvdDim, AListAssignedAgainHoldsOnlyItsNewIndices) {
  DimIndices list;
  const auto texts = [&list] {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : ",") + std::string(list[i]);
    return out;
  };
  // Shorter and longer numbered arrays after each other, and lists in between.
  const std::pair<std::string_view, std::uint64_t> assigns[] = {
      {"", 12}, {"", 3}, {"", 5}, {"x,y", 3}, {"", 2}, {"A-C", 3}, {"", 0}, {"", 4}};
  const std::string_view expected[] = {
      "0,1,2,3,4,5,6,7,8,9,10,11", "0,1,2", "0,1,2,3,4", "x,y,2", "0,1", "A,B,C", "", "0,1,2,3"};
  for (std::size_t i = 0; i < std::size(assigns); ++i) {
    list.assign(assigns[i].first, assigns[i].second);
    EXPECT_EQ(texts(), expected[i]) << i;
  }
}

TEST(SvdDim, ElementNamesAndTheElementsANameGives) {
  const NameParts parts = split_at_placeholder("A[%s]_%s");  // [%s] first, once
  EXPECT_EQ(parts.before, "A");
  EXPECT_EQ(parts.after, "_%s");
  std::string name;
  append_plain_name(name, "B%s_C");
  EXPECT_EQ(name, "B_C");
  EXPECT_FALSE(names_element("P10PFS", "", 2, "P10PFS"));  // no placeholder: not an array name
}

// names_element must agree with the names assign makes, for every text and count.
TEST(SvdDim, AnElementIsNamedWhereAssignWouldMakeItsIndex) {
  const std::pair<std::string_view, std::uint64_t> lists[] = {
      {"", 3},    {"0,1", 2},   {"3-4,b-c", 5}, {"x,Y-Z", 5}, {"a,b,c", 2},
      {"A-z", 2}, {"1-2,X", 6}, {"5-3", 1},     {"", 0},      {"B-D,0", 4},
  };
  const std::string_view wanted[] = {"0", "1", "2", "3", "4", "5", "00", "01",  "A-z", "X",
                                     "Y", "Z", "b", "c", "B", "D", "x",  "5-3", "",    "-1"};
  for (const auto& [dim_index, count] : lists) {
    DimIndices list;
    list.assign(dim_index, count);
    for (const std::string_view index : wanted) {
      bool made = false;
      for (std::size_t i = 0; i < list.size(); ++i) made = made || list[i] == index;
      EXPECT_EQ(names_element("P[%s]_X", dim_index, count, "P" + std::string(index) + "_X"), made)
          << dim_index << " " << count << " " << index;
    }
  }
  // A count past memory: found by arithmetic.
  EXPECT_TRUE(names_element("R%s", "", std::uint64_t{1} << 60, "R1152921504606846975"));
  EXPECT_FALSE(names_element("R%s", "", std::uint64_t{1} << 60, "R1152921504606846976"));
  EXPECT_TRUE(names_element("R%s", "0-9999999999999", 1u << 30, "R1073741823"));
  EXPECT_FALSE(names_element("R%s", "0-9999999999999", 1u << 30, "R1073741824"));
}
}  // namespace
}  // namespace silkmap::parsers::svd
