// A register as read from the chip against the reset value its description gives it: on a
// target held at reset the two agree wherever the reset value is known, so a difference is
// either a description that is wrong or a chip that is not the one described.
#pragma once

#include <optional>

#include "decode/address_lookup.hpp"
#include "decode/check/finding.hpp"

namespace hexlore {

// "R201": a register that reads other than its reset value.
inline constexpr std::string_view kResetDifference = "R201";

// The bits of `reg` whose reset value is known: its reset mask within its width. None for a
// register the description gives no reset value.
Word known_reset_bits(const Register& reg);

// The warning about `found` reading `read` where its reset value says otherwise under its
// reset mask, or nothing when they agree there: "reads 0x00000003, reset value 0x00000000
// (mask 0xffffffff): TXEN 1, not 0; RXEN 1, not 0", each field with a differing known bit in
// description order, by its value's name where it has one ("MODE Fast, not Slow"). Bits that
// differ in no field are given as one mask after them.
std::optional<Finding> reset_difference(const Located& found, Word read);

}  // namespace hexlore
