// The memory of a dump: ranges that merge when they touch or overlap, in any order, bytes
// that must agree where they meet, and reads of whole runs only.
#include "decode/input/memory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hexlore {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Put {
  Memory::Address at;
  Bytes bytes;
};

struct RangesCase {
  std::string name;
  std::vector<Put> puts;
  std::vector<std::pair<Memory::Address, Bytes>> ranges;
};

std::vector<std::pair<Memory::Address, Bytes>> ranges_of(const Memory& memory) {
  std::vector<std::pair<Memory::Address, Bytes>> ranges;
  for (const Memory::Range& range : memory.ranges()) ranges.emplace_back(range.start, range.bytes);
  return ranges;
}

TEST(Memory, RangesMergeWhereTheyTouchOrOverlapInAnyOrder) {
  const std::vector<RangesCase> cases = {
      {"in order", {{0x10, {1, 2}}, {0x12, {3}}}, {{0x10, {1, 2, 3}}}},
      {"apart", {{0x10, {1}}, {0x20, {2}}}, {{0x10, {1}}, {0x20, {2}}}},
      {"before", {{0x20, {2}}, {0x10, {1}}}, {{0x10, {1}}, {0x20, {2}}}},
      {"touching from below", {{0x11, {2}}, {0x10, {1}}}, {{0x10, {1, 2}}}},
      {"bridging two", {{0x10, {1}}, {0x13, {4}}, {0x11, {2, 3}}}, {{0x10, {1, 2, 3, 4}}}},
      {"overlapping with the same bytes",
       {{0x10, {1, 2, 3}}, {0x11, {2, 3, 4}}},
       {{0x10, {1, 2, 3, 4}}}},
      {"inside", {{0x10, {1, 2, 3}}, {0x11, {2}}}, {{0x10, {1, 2, 3}}}},
      {"covering", {{0x11, {2}}, {0x13, {4}}, {0x10, {1, 2, 3, 4, 5}}}, {{0x10, {1, 2, 3, 4, 5}}}},
      {"from the top down",
       {{0x14, {5}}, {0x12, {3, 4}}, {0x11, {2}}, {0x10, {1}}},
       {{0x10, {1, 2, 3, 4, 5}}}},
      {"after a run that was put earlier",
       {{0x20, {9}}, {0x10, {1}}, {0x21, {8}}, {0x11, {2}}},
       {{0x10, {1, 2}}, {0x20, {9, 8}}}},
      {"reaching past the last run", {{0x10, {1, 2}}, {0x11, {2, 3, 4}}}, {{0x10, {1, 2, 3, 4}}}},
      {"at the top of the address space",
       {{~Memory::Address{0} - 1, {1, 2}}, {0, {3}}},
       {{0, {3}}, {~Memory::Address{0} - 1, {1, 2}}}},
      {"nothing", {{0x10, {}}}, {}},
  };
  for (const RangesCase& c : cases) {
    MemoryBuilder builder;
    for (const Put& put : c.puts) ASSERT_TRUE(builder.put(put.at, put.bytes)) << c.name;
    EXPECT_EQ(ranges_of(builder.build()), c.ranges) << c.name;
  }
}

TEST(Memory, AByteGivenTwiceMustAgreeAndAFailedPutChangesNothing) {
  MemoryBuilder memory;
  ASSERT_TRUE(memory.put(0x10, Bytes{1, 2, 3}));
  ASSERT_TRUE(memory.put(0x20, Bytes{9}));
  const silkmap::parsers::Result<void> put =
      memory.put(0x12, Bytes{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error().message(),
            "0x00000020 holds 0x09 from an earlier line, this one gives 0x11");
  EXPECT_EQ(ranges_of(memory.build()),
            (std::vector<std::pair<Memory::Address, Bytes>>{{0x10, {1, 2, 3}}, {0x20, {9}}}));
}

TEST(Memory, BytesAreReadOnlyWhenAllOfThemAreHeld) {
  MemoryBuilder builder;
  ASSERT_TRUE(builder.put(0x10, Bytes{1, 2, 3, 4}));
  ASSERT_TRUE(builder.put(0x18, Bytes{5, 6}));
  const Memory memory = builder.build();
  const auto read = [&](Memory::Address at, std::size_t count) {
    const auto bytes = memory.bytes_at(at, count);
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes{0xee};
  };
  EXPECT_EQ(read(0x10, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(read(0x12, 2), (Bytes{3, 4}));
  EXPECT_EQ(read(0x12, 3), Bytes{0xee});  // runs past the range
  EXPECT_EQ(read(0x0f, 1), Bytes{0xee});
  EXPECT_EQ(read(0x14, 1), Bytes{0xee});  // in the gap
  EXPECT_EQ(read(0x19, 1), Bytes{6});
}

}  // namespace
}  // namespace hexlore
