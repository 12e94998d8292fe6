#include "decode/views/table/column_bound.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/layout.hpp"
#include "decode/views/table/run_cutter.hpp"

namespace hexlore {
namespace {

// The columns of every table of `reg` at `budget`, as the table view makes them.
std::size_t columns_in_all(const Register& reg, std::uint64_t budget) {
  std::vector<BitSpan> columns;
  std::size_t count = 0;
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    table_columns(reg, run, 0, columns);
    count += columns.size();
  }
  return count;
}

struct Fields {
  std::vector<std::string> names;
  std::vector<Field> fields;

  void add(const std::string& name, Word mask) {
    names.push_back(name);
    fields.push_back({{}, mask, {}});
  }
  Register reg() {
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i].name = names[i];
    Register r;
    r.name = "R";
    r.width = 64;
    r.fields = fields;
    return r;
  }
};

// Right at the bound and one past it: fields alone, and reserved columns that tip it over
// while the fields alone stay under it.
TEST(ColumnBound, AtTheBoundAndOnePast) {
  struct Case {
    std::string what;
    std::size_t copies;
    std::vector<Word> masks;  // repeated `copies` times
    std::uint64_t budget;
    bool within;
  };
  const std::vector<Case> cases = {
      {"64 one-bit fields at bit 0, a table each: 64 x 64 columns", 64, {0x1}, 0, true},
      {"65 of them: 65 x 65", 65, {0x1}, 0, false},
      {"one table of 1365 pairs, a reserved column in each: 4095",
       1365,
       {0x100, 0x1},
       1 << 20,
       true},
      {"1366 pairs: 4098, though the fields alone are 2732", 1366, {0x100, 0x1}, 1 << 20, false},
      {"many fields that share no bit are within whatever the budget", 1, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fields f;
    for (std::size_t copy = 0; copy < c.copies; ++copy) {
      for (const Word mask : c.masks) f.add("F" + std::to_string(f.names.size()), mask);
    }
    if (c.masks.empty()) {
      for (unsigned bit = 0; bit < 64; ++bit) f.add("B" + std::to_string(bit), Word{1} << bit);
      for (int i = 0; i < 100; ++i) f.add("NONE" + std::to_string(i), 0);
    }
    const Register reg = f.reg();
    ColumnBound bound;
    EXPECT_EQ(bound.within(reg, c.budget), c.within);
    EXPECT_EQ(columns_in_all(reg, c.budget) <= ColumnBound::kMostColumns, c.within);
  }
}

// Against the tables themselves, on registers of overlapping fields of every size around the
// bound, at several budgets; one ColumnBound for all of them, as a run of decodes uses it.
TEST(ColumnBound, AgreesWithTheTablesTheViewWouldDraw) {
  ColumnBound bound;
  std::uint64_t state = 99;
  int within = 0;
  int over = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Fields f;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::size_t count = 30 + (state >> 33) % 300;
    for (std::size_t i = 0; i < count; ++i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const unsigned low = static_cast<unsigned>(state >> 61);  // 0 to 7, so that tops crowd
      const unsigned span = static_cast<unsigned>(state >> 40) % 4;
      const Word mask = (state >> 20) % 17 == 0 ? 0 : ((Word{2} << (low + span)) - 1) >> low << low;
      f.add(std::string(1 + (state >> 10) % 6, 'N'), mask);
    }
    const Register reg = f.reg();
    for (const std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{40}, std::uint64_t{250}}) {
      const std::size_t columns = columns_in_all(reg, budget);
      SCOPED_TRACE(std::to_string(count) + " fields, budget " + std::to_string(budget) + ": " +
                   std::to_string(columns) + " columns");
      const bool expected = columns <= ColumnBound::kMostColumns;
      EXPECT_EQ(bound.within(reg, budget), expected);
      (expected ? within : over)++;
    }
  }
  EXPECT_GT(within, 50) << "the registers tried are not varied enough";
  EXPECT_GT(over, 50) << "the registers tried are not varied enough";
}

}  // namespace
}  // namespace hexlore
