// The checks of where a register's fields lie: no two may share a bit (E101), and none may
// have bits past its register's size (E102), which the decode of the register never shows. A
// field is held against the latest fields on each of its bits only (kMostClashesSaid).
#pragma once

#include "decode/check/finding_list.hpp"
#include "description/hwio.hpp"

namespace hexlore {

void check_fields(const silkmap::parsers::Hwio& description, FindingList& findings);

}  // namespace hexlore
