/*
 * Checks how a register's value is split into rows for display: one for a field, others for the
 * runs of bits that no field covers, within the register's width or beyond it. The cases build a
 * Register with reg_of(), let register_rows() fill a vector and compare the text that shown()
 * makes of it, so order, ranges, values and meanings are checked in one go. The large sort is
 * checked on the rows themselves, because their order has to be held against the fields' positions
 * in the description.
 */
#include "decode/rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace hexlore {
namespace {

using silkmap::parsers::FieldValue;

// "F 7-4 MODE 0x2 fast": kind (F field, R reserved, B beyond), bits, name, value, meaning.
std::vector<std::string> shown(const Register& reg, Word value) {
  std::vector<Row> rows;
  register_rows(reg, value, rows);
  std::vector<std::string> lines;
  for (const Row& row : rows) {
    char bits[64];
    std::snprintf(bits, sizeof bits, " %u-%u ", row.high, row.low);
    char number[32];
    std::snprintf(number, sizeof number, " 0x%llx", static_cast<unsigned long long>(row.value));
    std::string line = row.kind == RowKind::Bits ? "F" : row.kind == RowKind::Reserved ? "R" : "B";
    // The std::string in the middle makes this a concatenation; two char arrays cannot be added.
    // The "?" of an uncovered run is the row's own name, not something put in here.
    line += bits + std::string(row.name) + number;
    if (row.has_meaning) line += " " + std::string(row.meaning);
    lines.push_back(line);
  }
  return lines;
}

// The fields come in as a span, so the caller's vector has to stay alive for as long as the
// register is read.
Register reg_of(std::uint32_t width, std::span<const Field> fields) {
  Register reg;
  reg.name = "R";
  reg.width = width;
  reg.fields = fields;
  return reg;
}

// The value 2 is named twice, to show that the first name wins, and 1 and 3 have no name, to show
// a row without a meaning.
const FieldValue modes[] = {{"slow", 0, false}, {"fast", 2, false}, {"also_fast", 2, false}};

// In the first case 0x2f is 0010 1111: bits 7-6 are 0, MODE in bits 5-4 is 2 and so "fast", bits
// 3-1 are 7 with no field over them, and EN in bit 0 is 1.
TEST(RegisterRows, Cases) {
  struct Case {
    std::string what;
    std::uint32_t width;
    std::vector<Field> fields;
    Word value;
    std::vector<std::string> expected;
  };
  // A field's value is masked and shifted down by its lowest bit, holes included: 0xff under the
  // mask 0x90 gives 0x90, then 0x9. The run beyond the width ends at the highest set bit or below
  // a field lying there: 0x1f00 in 8 bits gives 12-8, while a field at bit 8 of a 4-bit register
  // brings out 7-4 even though those bits are 0.
  const std::vector<Case> cases = {
      {"fields from low to high, gaps between them",
       8,
       {{"EN", 0x1, {}}, {"MODE", 0x30, modes}},
       0x2f,
       {"R 7-6 ? 0x0", "F 5-4 MODE 0x2 fast", "R 3-1 ? 0x7 reserved bits set", "F 0-0 EN 0x1"}},
      {"the first named value of two with the same value",
       4,
       {{"MODE", 0xc, modes}},
       0x8,
       {"F 3-2 MODE 0x2 fast", "R 1-0 ? 0x0"}},
      {"a named value that does not match leaves no meaning",
       2,
       {{"MODE", 0x3, modes}},
       0x1,
       {"F 1-0 MODE 0x1"}},
      {"overlapping fields: same high bit by low bit, then description order",
       8,
       {{"LOW", 0x0f, {}}, {"ALL", 0xff, {}}, {"ALSO_ALL", 0xff, {}}, {"HIGH", 0xf0, {}}},
       0xa5,
       {"F 7-4 HIGH 0xa", "F 7-0 ALL 0xa5", "F 7-0 ALSO_ALL 0xa5", "F 3-0 LOW 0x5"}},
      {"a mask with holes keeps its uncompacted value; the hole is reserved",
       8,
       {{"HOLEY", 0x90, {}}},
       0xff,
       {"F 7-4 HOLEY 0x9", "R 6-5 ? 0x3 reserved bits set", "R 3-0 ? 0xf reserved bits set"}},
      {"bits set beyond the width; a run crossing the width is cut there",
       8,
       {{"A", 0x3, {}}},
       0x1f00,
       {"B 12-8 ? 0x1f beyond the register's width", "R 7-2 ? 0x0", "F 1-0 A 0x0"}},
      {"a field beyond the width reaches the range up to it",
       4,
       {{"FAR", 0x100, {}}},
       0,
       {"F 8-8 FAR 0x0", "B 7-4 ? 0x0", "R 3-0 ? 0x0"}},
      {"a 64-bit register",
       64,
       {{"TOP", 0x8000000000000000, {}}, {"LOW", 0xff, {}}},
       0x8000000100000001,
       {"F 63-63 TOP 0x1", "R 62-8 ? 0x1000000 reserved bits set", "F 7-0 LOW 0x1"}},
      {"width 0 and value 0, no fields: nothing at all", 0, {}, 0, {}},
      {"width 0 with a value: every bit beyond",
       0,
       {},
       0x5,
       {"B 2-0 ? 0x5 beyond the register's width"}},
      {"no fields", 4, {}, 0x3, {"R 3-0 ? 0x3 reserved bits set"}},
      {"a mask of 0 is no field and covers nothing", 2, {{"NONE", 0, {}}}, 0, {"R 1-0 ? 0x0"}},
      {"a width above 64 counts as 64", 99, {{"ALL", ~Word{0}, {}}}, 1, {"F 63-0 ALL 0x1"}},
      {"fields from high to low, gaps between them",
       8,
       {{"MODE", 0x30, modes}, {"EN", 0x1, {}}},
       0x3f,
       {"R 7-6 ? 0x0", "F 5-4 MODE 0x3", "R 3-1 ? 0x7 reserved bits set", "F 0-0 EN 0x1"}},
      {"fields in no order, runs above, between and below them",
       16,
       {{"B", 0x0c0, {}}, {"A", 0x400, {}}, {"C", 0x010, {}}},
       0xffff,
       {"R 15-11 ? 0x1f reserved bits set", "F 10-10 A 0x1", "R 9-8 ? 0x3 reserved bits set",
        "F 7-6 B 0x3", "R 5-5 ? 0x1 reserved bits set", "F 4-4 C 0x1",
        "R 3-0 ? 0xf reserved bits set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(reg_of(c.width, c.fields), c.value), c.expected);
  }
}

// Every other bit uncovered: the most runs a register can have, each in its place.
TEST(RegisterRows, AsManyRunsAsBits) {
  // The mask covers the odd bits, which leaves the 32 even ones as runs of a single bit. With the
  // field's own row that makes 33.
  const std::vector<Field> fields = {{"ODD", 0xaaaaaaaaaaaaaaaa, {}}};
  const std::vector<std::string> rows = shown(reg_of(64, fields), ~Word{0});
  ASSERT_EQ(rows.size(), 33u);
  EXPECT_EQ(rows[0], "F 63-1 ODD 0x" + std::string(16, '5'));
  for (unsigned bit = 0; bit < 32; ++bit) {
    // Runs come highest first: index 0 is bit 62, index 31 is bit 0.
    const unsigned at = 62 - 2 * bit;
    EXPECT_EQ(rows[1 + bit],
              "R " + std::to_string(at) + "-" + std::to_string(at) + " ? 0x1 reserved bits set");
  }
}

// Many overlapping fields in no order, as a hostile description lists them: more than the
// few that a real register has, so the large sort is taken. The field rows come highest
// first, by low bit where the high bits are equal, and in description order where both are;
// every field is there once.
TEST(RegisterRows, ManyOverlappingFieldsKeepDescriptionOrderAmongEqualRows) {
  std::vector<std::string> names;
  std::vector<Field> fields;
  // A fixed start value gives the same list of fields on each run, so a failure can be repeated.
  std::uint64_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const unsigned low = static_cast<unsigned>(state >> 58) % 8;  // few distinct ranges
    // With low from 0 to 7 and up to 3 more for high, there are at most 32 distinct ranges for
    // 3000 fields, so ties are certain. The highest bit is 10, within the 16-bit width.
    const unsigned high = low + static_cast<unsigned>(state >> 50) % 4;
    names.push_back(std::to_string(i));
    // A mask with the bits from low to high set: for low 4 and high 6, 0x7f without 0x0f is 0x70.
    fields.push_back({{}, ((Word{2} << high) - 1) & ~((Word{1} << low) - 1), {}});
  }
  // Names are assigned once both vectors have stopped growing; a growing vector moves its strings,
  // and a view of one would be left dangling.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].name = names[i];
  std::vector<Row> rows;
  // The value is 0 because this test looks at ranges and names, not at what the fields hold.
  register_rows(reg_of(16, fields), 0, rows);
  std::vector<bool> seen(fields.size(), false);
  const Row* previous = nullptr;
  for (const Row& row : rows) {
    // Bits 15-11 lie above the highest possible field, so there is at least one reserved row to
    // pass over.
    if (row.kind != RowKind::Bits) continue;
    // A field's name is its index in the description, which gives back the original position of a
    // sorted row.
    const std::size_t index = std::stoul(std::string(row.name));
    ASSERT_FALSE(seen[index]) << row.name;
    seen[index] = true;
    if (previous != nullptr) {
      const bool same = previous->high == row.high && previous->low == row.low;
      // Neighbours must fall in high bit, then in low bit, and rise in index where both are equal.
      // Checking neighbours is enough to prove the order of the whole list.
      EXPECT_TRUE(previous->high > row.high ||
                  (previous->high == row.high && previous->low > row.low) ||
                  (same && std::stoul(std::string(previous->name)) < index))
          << previous->name << " before " << row.name;
    }
    previous = &row;
  }
  // Duplicates have stopped the test above; this count finds fields that got no row.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(fields.size()));
}

TEST(AccessText, ForEachPermission) {
  using silkmap::parsers::RegisterPerm;
  EXPECT_EQ(access_text(RegisterPerm::Read), "read-only");
  EXPECT_EQ(access_text(RegisterPerm::Write), "write-only");
  EXPECT_EQ(access_text(RegisterPerm::ReadWrite), "read-write");
}

}  // namespace
}  // namespace hexlore
