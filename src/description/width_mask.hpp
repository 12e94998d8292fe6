// The bits a width holds: the one rule for the masks of registers and fields, shared by the
// SVD reader (a register's write-one bits, a field's bits) and by the tool (what a register
// holds, which bits of a value lie beyond it).
#pragma once

#include <cstdint>

namespace silkmap::parsers {

// The low `width` bits set; all 64 for a width of 64 or more, which a shift could not give.
constexpr std::uint64_t width_mask(std::uint64_t width) {
  return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

}  // namespace silkmap::parsers
