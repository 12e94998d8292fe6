// The highest and lowest set bit of a mask, as the views number bits (0 is the lowest).
#pragma once

#include <bit>
#include <cstdint>

namespace hexlore {

// For a nonzero `bits`.
inline std::uint32_t top_bit(std::uint64_t bits) {
  return 63u - static_cast<std::uint32_t>(std::countl_zero(bits));
}
inline std::uint32_t low_bit(std::uint64_t bits) {
  return static_cast<std::uint32_t>(std::countr_zero(bits));
}

}  // namespace hexlore
