#include "description/svd/node_map.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace silkmap::parsers::svd {
namespace {

// Elements far apart, as those of a large file are.
Node key(std::size_t i) {
  return static_cast<Node>(1 + i * 37);
}

TEST(NodeMap, FindsWhatWasInsertedThroughGrowthAndNothingElse) {
  constexpr std::size_t count = 5000;  // several doublings past the first table
  NodeMap<std::uint32_t> map;
  EXPECT_EQ(map.find(key(0)), nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(map.insert(key(2 * i), static_cast<std::uint32_t>(i)));
  }
  ASSERT_TRUE(map.insert(key(4), 77));  // a second insert replaces the value
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t* found = map.find(key(2 * i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i == 2 ? 77u : i);
    EXPECT_EQ(map.find(key(2 * i + 1)), nullptr) << i;
  }
}

TEST(NodeMap, StartsEmptyOnThePagesOfAMapBeforeIt) {
  // The pages of each map go to the next one as they are. Few keys, so that the tables keep
  // free slots and a lookup ends even in pages left as they were.
  constexpr std::size_t count = 100;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    NodeMap<std::uint64_t> map;
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(map.find(key(i)), nullptr) << i;
      ASSERT_TRUE(map.insert(key(i), i + 1));
    }
  }
}

}  // namespace
}  // namespace silkmap::parsers::svd
