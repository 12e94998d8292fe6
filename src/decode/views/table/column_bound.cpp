#include "decode/views/table/column_bound.hpp"

#include <algorithm>
#include <bit>

#include "decode/bits.hpp"
#include "decode/views/table/run_cutter.hpp"

namespace hexlore {

namespace {

// Each of `count` fields is placed at most once per table, with at most one reserved column
// before it, and there are at most `count` tables: fewer fields than this cannot pass the bound.
constexpr std::size_t kFewestFieldsToCount = 46;
static_assert(2 * (kFewestFieldsToCount - 1) * (kFewestFieldsToCount - 1) <=
              ColumnBound::kMostColumns);

// Fields that share no bit are placed in their own run's table only.
bool disjoint(std::span<const Field> fields) {
  Word covered = 0;
  for (const Field& field : fields) {
    if ((covered & field.mask) != 0) return false;
    covered |= field.mask;
  }
  return true;
}

}  // namespace

bool ColumnBound::within(const Register& reg, std::uint64_t budget) {
  if (reg.fields.size() < kFewestFieldsToCount || disjoint(reg.fields)) return true;
  return count_within(reg, budget);
}

bool ColumnBound::count_within(const Register& reg, std::uint64_t budget) {
  for (std::vector<std::uint32_t>& indices : by_top_) indices.clear();
  for (std::size_t at = 0; at < reg.fields.size(); ++at) {
    const Word mask = reg.fields[at].mask;
    if (mask != 0) by_top_[top_bit(mask)].push_back(static_cast<std::uint32_t>(at));
  }
  std::size_t columns = 0;
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    Word selection = 0;
    for (const Field& field : run) selection |= field.mask;
    std::size_t fields = 0;
    for (Word bits = selection; bits != 0; bits &= bits - 1) {
      fields += by_top_[std::countr_zero(bits)].size();
    }
    if (columns + fields > kMostColumns) return false;
    // The table places them in description order, with a reserved column wherever the low
    // bit of the field placed before lies two or more above the next one's top bit.
    placed_.clear();
    for (Word bits = selection; bits != 0; bits &= bits - 1) {
      const std::vector<std::uint32_t>& indices = by_top_[std::countr_zero(bits)];
      placed_.insert(placed_.end(), indices.begin(), indices.end());
    }
    std::sort(placed_.begin(), placed_.end());
    columns += fields;
    for (std::size_t at = 1; at < placed_.size(); ++at) {
      const unsigned previous_low = low_bit(reg.fields[placed_[at - 1]].mask);
      if (previous_low >= top_bit(reg.fields[placed_[at]].mask) + 2) ++columns;
    }
    if (columns > kMostColumns) return false;
  }
  return true;
}

}  // namespace hexlore
