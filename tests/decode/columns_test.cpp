/*
 * Checks how the fields of a register become the columns of a table, how the bit range of a column
 * is labelled, and which trace records the placing leaves behind. A run is the part of a
 * register's fields that one table is made for; the cases give the run by start and size and
 * compare every resulting column with its kind, bits, name and value. The log tests swap the
 * global log state for a sink that collects lines, and put the old state back afterwards.
 */
#include "decode/columns.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "description/diagnostics/log.hpp"

namespace hexlore {
namespace {

std::vector<FieldColumn> table_columns(const Register& reg, std::span<const Field> run,
                                       Word value) {
  std::vector<FieldColumn> columns;
  // The hexlore:: prefix is needed because this helper has the same name: a qualified lookup takes
  // the declaration in hexlore itself before that of the unnamed namespace.
  hexlore::table_columns(reg, run, value, columns);
  return columns;
}

std::string bit_label(const FieldColumn& column) {
  BitLabelScratch scratch;
  // The label is copied into a string before the scratch goes out of scope, so the caller holds
  // nothing that depends on it.
  return std::string(hexlore::bit_label(column, scratch));
}

Register reg_at(std::string_view name, Word addr) {
  Register reg;
  reg.name = name;
  reg.addr = addr;
  return reg;
}

constexpr ColumnKind F = ColumnKind::Bits;
constexpr ColumnKind R = ColumnKind::Reserved;

// Holds the name as its own string, so a result can be compared and printed without the register
// it came from.
struct Column {
  ColumnKind kind;
  std::uint32_t high;
  std::uint32_t low;
  std::string name;
  Word value;
  bool operator==(const Column&) const = default;
};

// GoogleTest prints the columns of a failed comparison through this operator. The stream goes back
// to decimal at the end, because std::hex would otherwise stick and turn the bit numbers of the
// next column into hex.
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
  // The register only views the fields of the case, so the case must outlive it. The run handed on
  // is cut from this same span, not from a copy.
  reg.fields = c.fields;
  const std::vector<FieldColumn> got =
      table_columns(reg, reg.fields.subspan(c.run_begin, c.run_size), c.value);
  std::vector<Column> plain;
  for (const FieldColumn& column : got) {
    plain.push_back({column.kind, column.high, column.low, std::string(column.name), column.value});
  }
  return plain;
}

TEST(TableColumns, PlacesFieldsAndReservedGaps) {
  constexpr Word top = Word{1} << 63;
  constexpr Word all = ~Word{0};
  // A value is masked and shifted down by the lowest bit of the mask: 0xff under mask 0x90 is
  // 0x90, and 0x90 >> 4 is 0x9, on bits 7 to 4. A gap lies between the lowest bit of one field and
  // the top bit of the next lower one: with HI at 15-12, LO at 3-0 and value 0x0ff0 it is bits
  // 11-4 and holds 0xff. SPAN, outside the run, joins the table of HI because its top bit 15 is
  // one of HI's bits, but not the table of LO, which covers only 11-8.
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
  std::vector<FieldColumn> columns;
  table_columns(reg, reg.fields, 0, columns);
  // HI, the gap 11-4 and LO make three columns. The second call leaves one, so the vector is
  // emptied before it is filled.
  ASSERT_EQ(columns.size(), 3u);
  table_columns(reg, reg.fields.subspan(1), 0x5, columns);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].name, "LO");
  EXPECT_EQ(columns[0].value, 0x5u);
}

TEST(BitLabel, HighFirstAndOneBitAlone) {
  // The last case uses the largest 32-bit number, which makes the longest label: 10 + 3 + 10 = 23
  // characters that the scratch has to hold.
  const std::vector<std::pair<FieldColumn, std::string>> cases = {
      {{F, 0, 0, "", 0}, "0"},
      {{F, 5, 5, "", 0}, "5"},
      {{F, 15, 8, "", 0}, "15 - 8"},
      {{R, 63, 0, "?", 0}, "63 - 0"},
      {{F, 4294967295u, 4294967294u, "", 0}, "4294967295 - 4294967294"},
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
  // The sink is a static function and gets no pointer to the test, so the lines live in a static
  // that it can reach.
  static std::vector<std::string>& records() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void sink(log::Level level, std::string_view message) {
    // A record at another level than Trace gets "? " and so fails the comparison instead of
    // passing unnoticed.
    records().push_back((level == log::Level::Trace ? "T " : "? ") + std::string(message));
  }
  void SetUp() override {
    // The log state is global. It is saved here and restored in TearDown, so that the sink does
    // not stay installed for later tests. The lines are shared between the tests as well and must
    // be cleared for each one.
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
  // last_bit is the lowest bit of the field placed before, 0x0 at the start. After HI it is
  // 0x1000; LO's top bit 0x8 leaves bits 11-4 open, hence the extra record. After LO it is 0x1.
  // NONE has mask 0 and leaves no record, and EN appears although the run, the first three fields,
  // does not contain it.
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
  // Debug is one step short of Trace, so this checks that the records are held back by the
  // installed level.
  log::install(log::Level::Debug, sink);
  (void)table_columns(reg, reg.fields, 0);
  EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace hexlore
