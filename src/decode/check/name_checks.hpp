// The checks of names: every name of a peripheral, register, field or enumerated value is to
// be a C identifier, as the headers made from a description need (N601, a note: the decode
// does not mind), and no two peripherals (W604), registers of one peripheral (W602) or fields
// of one register (W603) may have one name, since a name then stands for two records.
#pragma once

#include "decode/check/finding_list.hpp"
#include "description/hwio.hpp"

namespace hexlore {

void check_names(const silkmap::parsers::Hwio& description, FindingList& findings);

}  // namespace hexlore
