// The checks of a field's enumerated values: each must fit the field's bits (W103), and no
// two of one list may share a value (W104) or a name (W105).
#pragma once

#include "decode/check/finding_list.hpp"
#include "description/hwio.hpp"

namespace hexlore {

void check_values(const silkmap::parsers::Hwio& description, FindingList& findings);

}  // namespace hexlore
