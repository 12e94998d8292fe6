// The checks of access that contradicts itself, from the SVD facts as written: a read-only
// register with a write-only field (W501) or with modifiedWriteValues, its own or a field's
// (W502); a readAction of a write-only register (W503) or of a write-only field (W504). A
// JSON description states no access, so it gives none of them.
#pragma once

#include "decode/check/finding_list.hpp"
#include "description/hwio.hpp"

namespace hexlore {

void check_access(const silkmap::parsers::Hwio& description, FindingList& findings);

}  // namespace hexlore
