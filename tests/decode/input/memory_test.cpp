// The memory of a dump: runs that join where they touch or overlap, in any order, repeated
// lines that are kept as lines however far they reach, bytes that must agree where they meet
// (the conflict named by the byte that came in later, and found again by a second reading),
// and values read only where all their bytes are held.
#include "decode/input/memory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "decode/input/memory_contents.hpp"

namespace hexlore {
namespace {

using Address = Memory::Address;
constexpr Address kTop = ~Address{0};

// A put of bytes, or of a line repeated from `at` to `last`.
struct Put {
  Address at;
  Bytes bytes;
  std::optional<Address> last = std::nullopt;
};

void give(MemoryBuilder& builder, const std::vector<Put>& puts) {
  for (const Put& put : puts) {
    if (put.last) {
      ASSERT_TRUE(builder.repeat(put.at, *put.last, put.bytes));
    } else {
      ASSERT_TRUE(builder.put(put.at, put.bytes));
    }
  }
}

Memory built(const std::vector<Put>& puts) {
  MemoryBuilder builder;
  give(builder, puts);
  std::variant<Memory, Conflict> memory = builder.build();
  EXPECT_TRUE(std::holds_alternative<Memory>(memory))
      << std::get<Conflict>(memory).error().message();
  return std::holds_alternative<Memory>(memory) ? std::move(std::get<Memory>(memory)) : Memory();
}

struct ContentsCase {
  std::string name;
  std::vector<Put> puts;
  Contents contents;
};

TEST(Memory, RunsJoinWhereTheyTouchOrOverlapInAnyOrder) {
  const std::vector<ContentsCase> cases = {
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
       {{kTop - 1, {1, 2}}, {0, {3}}},
       {{0, {3}}, {kTop - 1, {1, 2}}}},
      {"nothing", {{0x10, {}}}, {}},
      // A repeated line: its bytes again and again, joined with the runs around it.
      {"a repeat between two lines",
       {{0x10, {1, 2}}, {0x12, {1, 2}, 0x17}, {0x18, {7}}},
       {{0x10, {1, 2, 1, 2, 1, 2, 1, 2, 7}}}},
      {"a repeat that a run overlaps with the same bytes",
       {{0x10, {1, 2, 3}, 0x1b}, {0x14, {2, 3, 1, 2}}},
       {{0x10, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}}}},
      {"two repeats of one pattern overlapping",
       {{0x10, {1, 2}, 0x17}, {0x14, {1, 2, 1, 2}, 0x1b}},
       {{0x10, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}}}},
      {"a repeat overlapped by a later one from inside a line",
       {{0x10, {1, 2, 3}, 0x18}, {0x11, {2, 3, 1}, 0x1a}},
       {{0x10, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}}}},
      {"a repeat up to the top", {{0, {5}, kTop}}, {{0, Bytes(64, 5)}}},
  };
  for (const ContentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contents_of(built(c.puts), 64), c.contents);
  }
}

struct ConflictCase {
  std::string name;
  std::vector<Put> puts;
  std::string error;
  std::uint64_t position;  // of the later byte among all given
  std::size_t put;         // the put that gave it
};

// The reported conflict is the one whose later byte came in first, as a check of every put
// against those before it would have found it first.
TEST(Memory, AByteGivenTwiceMustAgreeAndTheLaterOneIsNamed) {
  const std::vector<ConflictCase> cases = {
      {"a run over an earlier one",
       {{0x10, {1, 2, 3}},
        {0x20, {9}},
        {0x12, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}}},
       "0x00000020 holds 0x09 from an earlier line, this one gives 0x11",
       18,
       2},
      {"a later run that starts first",
       {{0x10, {5}}, {0x08, {0, 0, 0, 0, 0, 0, 0, 0, 6}}},
       "0x00000010 holds 0x05 from an earlier line, this one gives 0x06",
       9,
       1},
      {"of two conflicts, the one given first",
       {{0x30, {1}}, {0x10, {1}}, {0x10, {2}}, {0x30, {3}}},
       "0x00000010 holds 0x01 from an earlier line, this one gives 0x02",
       2,
       2},
      {"a run inside a repeat",
       {{0x10, {1, 2}, 0x1f}, {0x15, {3}}},
       "0x00000015 holds 0x02 from an earlier line, this one gives 0x03",
       2,
       1},
      {"a repeat over a run",
       {{0x15, {3}}, {0x10, {1, 2}, 0x1f}},
       "0x00000015 holds 0x03 from an earlier line, this one gives 0x02",
       1,
       1},
      {"two repeats far apart in their lines",
       {{0x0, {0, 0, 0, 0}, kTop}, {0x1000, {0, 0, 0, 0, 0, 7}, 0xffffff}},
       "0x00001005 holds 0x00 from an earlier line, this one gives 0x07",
       4,
       1},
  };
  for (const ConflictCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBuilder builder;
    give(builder, c.puts);
    std::variant<Memory, Conflict> memory = builder.build();
    ASSERT_TRUE(std::holds_alternative<Conflict>(memory));
    const Conflict& conflict = std::get<Conflict>(memory);
    EXPECT_EQ(conflict.error().message(), c.error);
    EXPECT_EQ(conflict.position, c.position);

    // Given the same bytes again, a locating builder fails the put of that byte, and keeps
    // nothing.
    MemoryBuilder locating = MemoryBuilder::locating(conflict);
    std::size_t failed = c.puts.size();
    for (std::size_t i = 0; i < c.puts.size() && failed == c.puts.size(); ++i) {
      const Put& put = c.puts[i];
      const silkmap::parsers::Result<void> given =
          put.last ? locating.repeat(put.at, *put.last, put.bytes)
                   : locating.put(put.at, put.bytes);
      if (!given) {
        failed = i;
        EXPECT_EQ(given.error().message(), c.error);
      }
    }
    EXPECT_EQ(failed, c.put);
  }
}

TEST(Memory, AValueIsReadOnlyWhenAllItsBytesAreHeld) {
  const Memory memory = built({{0x10, {1, 2, 3, 4}},
                               {0x14, {5, 6, 7, 8, 9}, 0x1b},
                               {0x20, {0xa, 0xb}},
                               {kTop - 1, {0xc, 0xd}}});
  struct Read {
    Address at;
    std::uint64_t count;
    std::optional<Word> little;
    std::optional<Word> big;
  };
  const std::vector<Read> reads = {
      {0x10, 4, 0x04030201, 0x01020304},
      {0x12, 2, 0x0403, 0x0304},
      // Across the end of a run into a repeat, and through a repeat.
      {0x13, 3, 0x060504, 0x040506},
      {0x14, 8, 0x0706050908070605, 0x0506070809050607},
      // Of more than eight bytes, the first eight little-endian, the last eight big-endian.
      {0x10, 9, 0x0807060504030201, 0x0203040506070809},
      {0x1b, 1, 0x07, 0x07},
      {0x1b, 2, std::nullopt, std::nullopt},  // into the gap
      {0x0f, 1, std::nullopt, std::nullopt},
      {0x20, 2, 0x0b0a, 0x0a0b},
      {kTop - 1, 2, 0x0d0c, 0x0c0d},
      {kTop, 2, std::nullopt, std::nullopt},  // past 2^64
  };
  for (const Read& read : reads) {
    SCOPED_TRACE(read.at);
    EXPECT_EQ(memory.word_at(read.at, read.count, Endian::Little), read.little);
    EXPECT_EQ(memory.word_at(read.at, read.count, Endian::Big), read.big);
  }
  EXPECT_EQ(memory.stretch_from(0x1c), (Memory::Stretch{0x20, 0x21}));
  EXPECT_EQ(memory.stretch_from(0x22), (Memory::Stretch{kTop - 1, kTop}));
  EXPECT_TRUE(Memory().empty());
  EXPECT_FALSE(Memory().stretch_from(0));
}

// Sixteen bytes a run: single bytes scattered one apart cost little more than themselves,
// and one put longer than a run holds is cut into several that read as one stretch.
TEST(Memory, ARunIsLongerThanAnyLine) {
  Bytes many(Memory::kMaxRunSize + 10);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint8_t>(i * 7);
  const Memory memory = built({{0x1000, many}});
  EXPECT_EQ(memory.stretch_from(0), (Memory::Stretch{0x1000, 0x1000 + many.size() - 1}));
  const Address across = 0x1000 + Memory::kMaxRunSize - 2;
  EXPECT_EQ(memory.word_at(across, 4, Endian::Big),
            Word{many[across - 0x1000]} << 24 | Word{many[across - 0x1000 + 1]} << 16 |
                Word{many[across - 0x1000 + 2]} << 8 | many[across - 0x1000 + 3]);
}

}  // namespace
}  // namespace hexlore
