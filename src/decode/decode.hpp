// decode_one: the one road of every address/value pair to the screen: the header line, the
// field tables cut to the width budget, and a closing empty line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "columns.hpp"
#include "terminal.hpp"

namespace hexlore {

Result<void> decode_one(std::span<const Peripheral> peripherals, Word address, Word value,
                        std::optional<std::uint64_t> max_width);

// The width budget of one decode: `max_width` when given, else the columns of the terminal
// on standard output, standard input or standard error, the first that answers; 250 when
// none answers or the one that does reports no columns or no rows.
using WindowSizeQuery = std::optional<WindowSize> (*)(int fd);
std::uint64_t width_budget(std::optional<std::uint64_t> max_width,
                           WindowSizeQuery query = window_size);

// Cuts a register's fields, in order, into the runs shown one table each. A width estimate
// starts at 1 and grows by each field's name length in bytes plus 3; the field that takes it
// past the budget opens the next run, and the estimate starts again at 0 after that field.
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
