// The words an access is written with, as an SVD file spells them ("read-only",
// "writeOnce"): the texts a view shows and a refusal quotes.
#pragma once

#include <string_view>

#include "description/hwio.hpp"

namespace silkmap::parsers {

// Empty for Unstated.
std::string_view access_name(Access access);

}  // namespace silkmap::parsers
