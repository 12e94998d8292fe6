// The encode subcommand: the register value that a list of FIELD=VALUE assignments makes,
// starting from a given value or the register's reset value, shown as decode shows a
// register.
#pragma once

#include "cli.hpp"
#include "decode/decode.hpp"
#include "description/hwio.hpp"

namespace hexlore {

Result<void> run_encode(const silkmap::parsers::Hwio& description, const Encode& encode,
                        const DecodeSettings& settings, Output& out);

}  // namespace hexlore
