// The checks of where registers lie. Two registers of one peripheral that share a byte are
// an error (E301) unless one is the other's alternate (alternateRegister), or of an
// alternateGroup, or in a cluster that is an alternate; a read-only one over a write-only one
// is a note (N302): one is read, the other written. A register over one of another
// peripheral, or of another file, is an error (E303) unless one peripheral names the other
// as its alternatePeripheral; it is said once for each two peripherals. A register outside
// every addressBlock of its peripheral is a warning (W304); a peripheral without address
// blocks says nothing of where its registers may lie. A register is held against the
// kMostClashesSaid registers under it that reach furthest.
#pragma once

#include "decode/check/finding_list.hpp"
#include "description/hwio.hpp"

namespace hexlore {

void check_layout(const silkmap::parsers::Hwio& description, FindingList& findings);

}  // namespace hexlore
