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

// Small arrays live on the heap and larger ones in pages of their own; an element whose size
// does not divide a page leaves the capacity short of the size asked for, and the array must
// still give its memory back where it came from (the sanitizers see a wrong one). Room
// reserved and not yet written reads as zero however the array grew.
TEST(FlatArray, GrowsFromTheHeapIntoPagesOfItsOwnKeepingElementsAndZeroRoom) {
  struct Odd {
    std::uint64_t a, b, c;
  };
  static_assert(4096 % sizeof(Odd) != 0);
  for (const std::size_t first : {std::size_t{1}, std::size_t{100}, std::size_t{2730},
                                  std::size_t{2731}, std::size_t{5000}}) {
    SCOPED_TRACE(first);
    FlatArray<Odd> array;
    ASSERT_TRUE(array.reserve(first));
    std::size_t written = 0;
    for (const std::size_t count : {first, first * 3, first * 40, std::size_t{200'000}}) {
      ASSERT_TRUE(array.reserve(count));
      for (std::size_t i = written; i < array.capacity(); ++i) {
        ASSERT_EQ(array.data()[i].a | array.data()[i].b | array.data()[i].c, 0u) << i;
      }
      while (array.size() < count / 2) {
        const std::uint64_t i = array.size();
        ASSERT_TRUE(array.push_back({i, i + 1, i + 2}));
      }
      written = array.size();
      for (std::size_t i = 0; i < written; ++i) ASSERT_EQ(array[i].c, i + 2);
    }
    FlatArray<Odd> moved(std::move(array));
    EXPECT_EQ(moved.size(), written);
  }
}

// Taking the pages in at once leaves what they hold as it was: elements written before stay,
// room not yet written reads as zero, on the heap and in pages of their own, also when more
// is asked for than was reserved.
TEST(FlatArray, PrefaultingKeepsTheElementsAndTheZeroRoom) {
  for (const std::size_t reserved : {std::size_t{10}, std::size_t{5000}, std::size_t{300'000}}) {
    SCOPED_TRACE(reserved);
    FlatArray<Pair> array;
    ASSERT_TRUE(array.reserve(reserved));
    for (std::uint32_t i = 0; i < reserved / 2; ++i) ASSERT_TRUE(array.push_back({i + 1, i}));
    array.prefault(reserved);
    array.prefault(array.capacity() * 2);
    for (std::uint32_t i = 0; i < reserved / 2; ++i) {
      ASSERT_EQ(array[i].key, i + 1u) << i;
      ASSERT_EQ(array[i].value, i) << i;
    }
    for (std::size_t i = array.size(); i < array.capacity(); ++i) {
      ASSERT_EQ(array.data()[i].key | array.data()[i].value, 0u) << i;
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
