#include "description/memory/flat_array.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace silkmap::parsers {
namespace {

struct Pair {
  std::uint64_t key;
  std::uint32_t value;
};

TEST(FlatArray, KeepsEveryElementWhileGrowingFromEmpty) {
  FlatArray<Pair> array;
  EXPECT_EQ(array.size(), 0u);
  // Well past the first page and past the huge-page threshold, so the pages move.
  constexpr std::uint32_t count = 300'000;
  for (std::uint32_t i = 0; i < count; ++i) ASSERT_TRUE(array.push_back({i * 3ull, i}));
  ASSERT_EQ(array.size(), count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ASSERT_EQ(array[i].key, i * 3ull);
    ASSERT_EQ(array[i].value, i);
  }
}

TEST(FlatArray, ReserveKeepsTheElementsInPlaceAndMovesHandThemOver) {
  FlatArray<std::uint32_t> array;
  ASSERT_TRUE(array.reserve(5000));
  ASSERT_GE(array.capacity(), 5000u);
  const std::uint32_t* start = array.data();
  for (std::uint32_t i = 0; i < 5000; ++i) ASSERT_TRUE(array.push_back(i));
  EXPECT_EQ(array.data(), start);

  FlatArray<std::uint32_t> moved = std::move(array);
  EXPECT_EQ(moved.data(), start);
  EXPECT_EQ(moved.view().size(), 5000u);
  EXPECT_EQ(moved.view().back(), 4999u);
  EXPECT_EQ(array.size(), 0u);  // NOLINT(bugprone-use-after-move): the source is left empty
  EXPECT_TRUE(array.push_back(7));
  EXPECT_EQ(array[0], 7u);
}

TEST(FlatArray, AppendAgainCopiesARunOfItsOwnElementsAlsoWhileGrowing) {
  FlatArray<Pair> array;
  for (std::uint32_t i = 0; i < 10; ++i) ASSERT_TRUE(array.push_back({i, i + 100}));
  ASSERT_TRUE(array.append_again(3, 0));
  ASSERT_TRUE(array.append_again(7, 3));
  ASSERT_EQ(array.size(), 13u);
  EXPECT_EQ(array[10].key, 7u);
  EXPECT_EQ(array[12].value, 109u);
  // Runs of the whole array until it has moved to larger pages several times.
  while (array.size() < 100'000) {
    const std::size_t size = array.size();
    ASSERT_TRUE(array.append_again(0, size));
    for (const std::size_t i : {std::size_t{0}, std::size_t{11}, size - 1}) {
      ASSERT_EQ(array[size + i].key, array[i].key) << size;
      ASSERT_EQ(array[size + i].value, array[i].value) << size;
    }
  }
}

TEST(FlatArray, ReserveBeyondTheAddressSpaceFailsAndKeepsTheElements) {
  constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
  // Counts whose size in bytes overflows, or that no machine can map.
  for (const std::size_t count :
       {most / sizeof(Pair), std::size_t{1} << 60, most / 2 / sizeof(Pair)}) {
    SCOPED_TRACE(count);
    FlatArray<Pair> empty;
    EXPECT_FALSE(empty.reserve(count));
    EXPECT_EQ(empty.capacity(), 0u);

    FlatArray<Pair> array;
    ASSERT_TRUE(array.push_back({5, 6}));
    EXPECT_FALSE(array.reserve(count));
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0].key, 5u);
    EXPECT_TRUE(array.push_back({7, 8}));
  }
}

}  // namespace
}  // namespace silkmap::parsers
