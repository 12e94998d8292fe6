// The checks of a register's reset value: no bits past the register's size (W401), and none
// outside its reset mask (W402), the bits whose reset value is known.
#pragma once

#include "decode/check/finding_list.hpp"
#include "description/hwio.hpp"

namespace hexlore {

void check_resets(const silkmap::parsers::Hwio& description, FindingList& findings);

}  // namespace hexlore
