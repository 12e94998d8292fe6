// Every check of a description that check runs, and the findings they make, in the order of
// the description. Each family of checks is a file pair of its own in this room.
#pragma once

#include <vector>

#include "decode/check/finding.hpp"
#include "description/hwio.hpp"

namespace hexlore {

std::vector<Finding> check_description(const silkmap::parsers::Hwio& description);

}  // namespace hexlore
