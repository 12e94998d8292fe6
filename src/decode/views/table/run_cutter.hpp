// Cutting a register's fields into the runs that the table view shows one table each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decode/address_lookup.hpp"

namespace hexlore {

// Cuts a register's fields, in order, into runs. A width estimate starts at 1 and grows by
// each field's name length in bytes plus 3; the field that takes it past the budget opens the
// next run, and the estimate starts again at 0 after that field.
class RunCutter {
 public:
  RunCutter(std::span<const Field> fields, std::uint64_t budget)
      : fields_(fields), budget_(budget) {}

  // The next run; empty once every field has been given out.
  std::span<const Field> next();

 private:
  std::span<const Field> fields_;
  std::uint64_t budget_;
  std::uint64_t estimate_ = 1;
  std::size_t run_start_ = 0;
  std::size_t next_field_ = 0;
};

}  // namespace hexlore
