// How many columns the tables of one decode may hold in all. A field is placed in every table
// that its top bit falls into, so a register of many overlapping fields would place each of
// them again in table after table: 100,000 such fields give hundreds of megabytes for one
// decode. Real registers stay far below the bound (the worst known has 96 columns); above it
// the table view shows each table's own fields only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

class ColumnBound {
 public:
  static constexpr std::size_t kMostColumns = 4096;

  // Whether the tables of `reg`, cut at `budget` as the table view cuts them, hold at most
  // kMostColumns columns in all, reserved columns included. Costs the number of fields and,
  // for a register with overlapping fields, at most the bound's worth of placed fields: the
  // count stops as soon as it is over.
  bool within(const Register& reg, std::uint64_t budget);

 private:
  bool count_within(const Register& reg, std::uint64_t budget);

  // The fields with a nonzero mask by their top bit, as indices in description order; kept
  // between calls so that a run of decodes allocates nothing after the first.
  std::array<std::vector<std::uint32_t>, 64> by_top_;
  std::vector<std::uint32_t> placed_;
};

}  // namespace hexlore
