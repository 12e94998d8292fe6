// The print subcommand: one "0x40001000, // CTRL" line for every register whose name the
// pattern matches, in description order.
#pragma once

#include <string_view>

#include "description/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

silkmap::parsers::Result<void> run_print(const silkmap::parsers::Hwio64& description,
                                         std::string_view pattern);

}  // namespace hexlore
