// The strict reader of description documents: one pass over the bytes straight into the
// records of an Hwio, or one Error whose message ends in " at line L column C".
#pragma once

#include <string_view>

#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace silkmap::parsers {

Result<Hwio> parse_json(std::string_view document);

}  // namespace silkmap::parsers
