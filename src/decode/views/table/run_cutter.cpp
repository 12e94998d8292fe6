#include "decode/views/table/run_cutter.hpp"

namespace hexlore {

std::span<const Field> RunCutter::next() {
  while (next_field_ < fields_.size()) {
    const std::size_t field = next_field_++;
    estimate_ += fields_[field].name.size() + 3;
    if (estimate_ <= budget_) continue;
    estimate_ = 0;
    // The first field of a run opens it even when it alone is over the budget.
    if (field == run_start_) continue;
    const std::span<const Field> run = fields_.subspan(run_start_, field - run_start_);
    run_start_ = field;
    return run;
  }
  const std::span<const Field> rest = fields_.subspan(run_start_);
  run_start_ = fields_.size();
  return rest;
}

}  // namespace hexlore
