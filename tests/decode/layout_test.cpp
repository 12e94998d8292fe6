#include "decode/layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "description/diagnostics/log.hpp"

// ----- the rows of a register

namespace hexlore {
namespace {

using silkmap::parsers::FieldValue;

// "F 7-4 MODE 0x2 fast": kind (F field, R reserved, B beyond), bits, name, value, meaning.
std::vector<std::string> shown(const Register& reg, Word value) {
  std::vector<BitSpan> rows;
  register_rows(reg, value, rows);
  std::vector<std::string> lines;
  for (const BitSpan& row : rows) {
    char bits[64];
    std::snprintf(bits, sizeof bits, " %u-%u ", row.high, row.low);
    char number[32];
    std::snprintf(number, sizeof number, " 0x%llx", static_cast<unsigned long long>(row.value));
    std::string line = row.kind == SpanKind::Bits       ? "F"
                       : row.kind == SpanKind::Reserved ? "R"
                                                        : "B";
    line += bits + std::string(row.name) + number;
    if (row.has_meaning) line += " " + std::string(row.meaning);
    lines.push_back(line);
  }
  return lines;
}

Register reg_of(std::uint32_t width, std::span<const Field> fields) {
  Register reg;
  reg.name = "R";
  reg.width = width;
  reg.fields = fields;
  return reg;
}

const FieldValue modes[] = {{"slow", 0, false}, {"fast", 2, false}, {"also_fast", 2, false}};

TEST(RegisterRows, Cases) {
  struct Case {
    std::string what;
    std::uint32_t width;
    std::vector<Field> fields;
    Word value;
    std::vector<std::string> expected;
  };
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
  const std::vector<Field> fields = {{"ODD", 0xaaaaaaaaaaaaaaaa, {}}};
  const std::vector<std::string> rows = shown(reg_of(64, fields), ~Word{0});
  ASSERT_EQ(rows.size(), 33u);
  EXPECT_EQ(rows[0], "F 63-1 ODD 0x" + std::string(16, '5'));
  for (unsigned bit = 0; bit < 32; ++bit) {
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
  std::uint64_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const unsigned low = static_cast<unsigned>(state >> 58) % 8;  // few distinct ranges
    const unsigned high = low + static_cast<unsigned>(state >> 50) % 4;
    names.push_back(std::to_string(i));
    fields.push_back({{}, ((Word{2} << high) - 1) & ~((Word{1} << low) - 1), {}});
  }
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].name = names[i];
  std::vector<BitSpan> rows;
  register_rows(reg_of(16, fields), 0, rows);
  std::vector<bool> seen(fields.size(), false);
  const BitSpan* previous = nullptr;
  for (const BitSpan& row : rows) {
    if (row.kind != SpanKind::Bits) continue;
    const std::size_t index = std::stoul(std::string(row.name));
    ASSERT_FALSE(seen[index]) << row.name;
    seen[index] = true;
    if (previous != nullptr) {
      const bool same = previous->high == row.high && previous->low == row.low;
      EXPECT_TRUE(previous->high > row.high ||
                  (previous->high == row.high && previous->low > row.low) ||
                  (same && std::stoul(std::string(previous->name)) < index))
          << previous->name << " before " << row.name;
    }
    previous = &row;
  }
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

// ----- the columns of a table

namespace hexlore {
namespace {

std::vector<BitSpan> table_columns(const Register& reg, std::span<const Field> run, Word value) {
  std::vector<BitSpan> columns;
  hexlore::table_columns(reg, run, value, columns);
  return columns;
}

std::string bit_label(const BitSpan& column) {
  BitLabelScratch scratch;
  return std::string(hexlore::bit_label(column, scratch));
}

Register reg_at(std::string_view name, Word addr) {
  Register reg;
  reg.name = name;
  reg.addr = addr;
  return reg;
}

constexpr SpanKind F = SpanKind::Bits;
constexpr SpanKind R = SpanKind::Reserved;

struct Column {
  SpanKind kind;
  std::uint32_t high;
  std::uint32_t low;
  std::string name;
  Word value;
  bool operator==(const Column&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Column& c) {
  return os << (c.kind == F ? "field " : "reserved ") << c.name << " " << c.high << "-" << c.low
            << " = 0x" << std::hex << c.value << std::dec;
}

struct ColumnsCase {
  std::string what;
  std::vector<Field> fields;
  std::size_t run_begin;
  std::size_t run_size;
  Word value;
  std::vector<Column> expected;
};

std::vector<Column> columns_of(const ColumnsCase& c) {
  Register reg = reg_at("REG", 0);
  reg.fields = c.fields;
  const std::vector<BitSpan> got =
      table_columns(reg, reg.fields.subspan(c.run_begin, c.run_size), c.value);
  std::vector<Column> plain;
  for (const BitSpan& column : got) {
    plain.push_back({column.kind, column.high, column.low, std::string(column.name), column.value});
  }
  return plain;
}

TEST(TableColumns, PlacesFieldsAndReservedGaps) {
  constexpr Word top = Word{1} << 63;
  constexpr Word all = ~Word{0};
  const std::vector<ColumnsCase> cases = {
      {"one bit", {{"EN", 0x1, {}}}, 0, 1, 0x1, {{F, 0, 0, "EN", 1}}},
      {"nibble", {{"MODE", 0xf0, {}}}, 0, 1, 0xa5, {{F, 7, 4, "MODE", 0xa}}},
      {"mask with a hole keeps it", {{"H", 0x90, {}}}, 0, 1, 0xff, {{F, 7, 4, "H", 0x9}}},
      {"gap between two fields",
       {{"HI", 0xf000, {}}, {"LO", 0xf, {}}},
       0,
       2,
       0x0ff0,
       {{F, 15, 12, "HI", 0}, {R, 11, 4, "?", 0xff}, {F, 3, 0, "LO", 0}}},
      {"gap of zeros",
       {{"HI", 0xf000, {}}, {"LO", 0xf, {}}},
       0,
       2,
       0xf00f,
       {{F, 15, 12, "HI", 0xf}, {R, 11, 4, "?", 0}, {F, 3, 0, "LO", 0xf}}},
      {"one-bit gap",
       {{"A", 0x100, {}}, {"B", 0x40, {}}},
       0,
       2,
       0x80,
       {{F, 8, 8, "A", 0}, {R, 7, 7, "?", 1}, {F, 6, 6, "B", 0}}},
      {"neighbours",
       {{"HI", 0xff00, {}}, {"LO", 0xff, {}}},
       0,
       2,
       0x1234,
       {{F, 15, 8, "HI", 0x12}, {F, 7, 0, "LO", 0x34}}},
      {"low to high makes no gap",
       {{"LO", 0xff, {}}, {"HI", 0xf000, {}}},
       0,
       2,
       0xf0ff,
       {{F, 7, 0, "LO", 0xff}, {F, 15, 12, "HI", 0xf}}},
      {"top bit 63 after another field",
       {{"EN", 0x1, {}}, {"TOP", top, {}}},
       0,
       2,
       all,
       {{F, 0, 0, "EN", 1}, {F, 63, 63, "TOP", 1}}},
      {"widest gap",
       {{"TOP", top, {}}, {"EN", 0x1, {}}},
       0,
       2,
       all,
       {{F, 63, 63, "TOP", 1}, {R, 62, 1, "?", all >> 2}, {F, 0, 0, "EN", 1}}},
      {"all 64 bits",
       {{"ALL", all, {}}},
       0,
       1,
       0x8000000000000001,
       {{F, 63, 0, "ALL", 0x8000000000000001}}},
      {"mask 0 in the run is skipped",
       {{"NONE", 0, {}}, {"EN", 0x1, {}}},
       0,
       2,
       1,
       {{F, 0, 0, "EN", 1}}},
      {"run of mask 0 only", {{"NONE", 0, {}}, {"EN", 0x1, {}}}, 0, 1, 1, {}},
      {"field outside the run with its top bit inside",
       {{"HI", 0xf000, {}}, {"LO", 0x0f00, {}}, {"SPAN", 0xff00, {}}},
       0,
       1,
       0xabcd,
       {{F, 15, 12, "HI", 0xa}, {F, 15, 8, "SPAN", 0xab}}},
      {"field outside the run with its top bit outside",
       {{"HI", 0xf000, {}}, {"LO", 0x0f00, {}}, {"SPAN", 0xff00, {}}},
       1,
       1,
       0xabcd,
       {{F, 11, 8, "LO", 0xb}}},
      {"gap above the first placed field gets no column",
       {{"A", 0xf000, {}}, {"B", 0x00f0, {}}, {"C", 0x000f, {}}},
       1,
       2,
       0xffff,
       {{F, 7, 4, "B", 0xf}, {F, 3, 0, "C", 0xf}}},
  };
  for (const ColumnsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(columns_of(c), c.expected);
  }
}

TEST(TableColumns, ReusedVectorHoldsOnlyTheNewColumns) {
  const Field fields[] = {{"HI", 0xf000, {}}, {"LO", 0xf, {}}};
  Register reg = reg_at("REG", 0);
  reg.fields = fields;
  std::vector<BitSpan> columns;
  table_columns(reg, reg.fields, 0, columns);
  ASSERT_EQ(columns.size(), 3u);
  table_columns(reg, reg.fields.subspan(1), 0x5, columns);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].name, "LO");
  EXPECT_EQ(columns[0].value, 0x5u);
}

TEST(BitLabel, HighFirstAndOneBitAlone) {
  const std::vector<std::pair<BitSpan, std::string>> cases = {
      {{F, 0, 0, "", 0, {}, false}, "0"},
      {{F, 5, 5, "", 0, {}, false}, "5"},
      {{F, 15, 8, "", 0, {}, false}, "15 - 8"},
      {{R, 63, 0, "?", 0, {}, false}, "63 - 0"},
      {{F, 4294967295u, 4294967294u, "", 0, {}, false}, "4294967295 - 4294967294"},
  };
  for (const auto& [column, expected] : cases) {
    EXPECT_EQ(bit_label(column), expected);
    BitLabelScratch scratch;
    EXPECT_EQ(bit_label(column, scratch), expected);
  }
}

// Collects the trace records of table_columns.
class TraceLog : public ::testing::Test {
 protected:
  static std::vector<std::string>& records() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void sink(log::Level level, std::string_view message) {
    records().push_back((level == log::Level::Trace ? "T " : "? ") + std::string(message));
  }
  void SetUp() override {
    saved_ = log::state;
    records().clear();
  }
  void TearDown() override { log::state = saved_; }

 private:
  log::State saved_;
};

TEST_F(TraceLog, OneLinePerPlacedFieldAndOneMorePerGap) {
  const Field fields[] = {{"HI", 0xf000, {}}, {"NONE", 0, {}}, {"LO", 0xf, {}}, {"EN", 0x1, {}}};
  Register reg = reg_at("REG", 0);
  reg.fields = fields;
  log::install(log::Level::Trace, sink);
  (void)table_columns(reg, reg.fields.first(3), 0);
  const std::vector<std::string> expected = {
      "T last_bit 0x0, field HI mask 0xf000", "T last_bit 0x1000, field LO mask 0xf",
      "T reserved bits before LO // last_bit 0x1000",
      "T last_bit 0x1, field EN mask 0x1",  // EN's top bit lies in LO's bits
  };
  EXPECT_EQ(records(), expected);
}

TEST_F(TraceLog, NothingBelowTrace) {
  const Field fields[] = {{"HI", 0xf000, {}}, {"LO", 0xf, {}}};
  Register reg = reg_at("REG", 0);
  reg.fields = fields;
  log::install(log::Level::Debug, sink);
  (void)table_columns(reg, reg.fields, 0);
  EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace hexlore
