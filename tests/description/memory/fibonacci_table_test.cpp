#include "description/memory/fibonacci_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace silkmap::parsers {
namespace {

// Key 0 is a key like any other: a slot is free by its own mark, not by its key.
struct Slot {
  std::uint64_t number;
  std::uint32_t value;
  bool taken;

  bool used() const { return taken; }
  std::uint64_t key() const { return number; }
};

TEST(FibonacciTable, KeepsEveryKeyThroughGrowthAndFindsNoOther) {
  FibonacciTable<Slot> table;
  constexpr std::uint64_t kCount = 3000;  // many doublings from two slots
  for (std::uint64_t i = 0; i < kCount; ++i) {
    ASSERT_TRUE(table.reserve(table.size() + 1));
    // Multiples of 4096, as register addresses and node pointers line up.
    table.claim(i * 4096) = Slot{i * 4096, static_cast<std::uint32_t>(i), true};
  }
  EXPECT_EQ(table.size(), kCount);
  table.claim(4096).value = 77;  // a key claimed again is the same slot
  EXPECT_EQ(table.size(), kCount);
  for (std::uint64_t i = 0; i < kCount; ++i) {
    const Slot& slot = table.probe(i * 4096);
    ASSERT_TRUE(slot.used()) << i;
    EXPECT_EQ(slot.value, i == 1 ? 77u : i);
    EXPECT_FALSE(table.probe(i * 4096 + 1).used()) << i;
  }
}

TEST(FibonacciTable, ReservesOnceForAKnownCountAndStaysAQuarterFree) {
  FibonacciTable<Slot> table;
  ASSERT_TRUE(table.reserve(1));
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(table.probe(0).used());
  // Room reserved for 700 stays room: no lookup runs on without meeting a free slot.
  ASSERT_TRUE(table.reserve(700));
  for (std::uint64_t i = 0; i < 700; ++i) table.claim(i) = Slot{i, 0, true};
  for (std::uint64_t i = 700; i < 2000; ++i) EXPECT_FALSE(table.probe(i).used()) << i;
  EXPECT_FALSE(table.reserve(~std::size_t{0}));
  EXPECT_EQ(table.size(), 700u);
  EXPECT_TRUE(table.probe(699).used());
}

}  // namespace
}  // namespace silkmap::parsers
