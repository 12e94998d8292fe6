// Every check of a description that check runs, and the findings they make, in the order of
// the description. Each family of checks is a file pair of its own in this room.
#pragma once

#include <string>
#include <vector>

#include "decode/check/finding.hpp"
#include "description/hwio.hpp"

namespace hexlore {

std::vector<Finding> check_description(const silkmap::parsers::Hwio& description);

// "a.svd:", the text before the paths of a peripheral's records in a description of several
// files; empty for one of a single file.
std::string file_prefix(const silkmap::parsers::Hwio& description,
                        const silkmap::parsers::Peripheral& peripheral);

}  // namespace hexlore
