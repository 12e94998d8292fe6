// The encode subcommand: the register value that a list of FIELD=VALUE assignments makes,
// starting from a given value or the register's reset value, shown as decode shows a
// register.
#pragma once

#include <span>
#include <string>

#include "cli.hpp"
#include "decode/decode.hpp"
#include "description/hwio.hpp"

namespace hexlore {

// `start` with each assignment's field set to its value: a number as the decode subcommand
// reads it, or one of the field's value names. Errors: a text without "=", a field the
// register does not have or has twice over, a field given twice, a value name the field does
// not have, a value wider than its field.
Result<Word> encoded_value(const Located& found, Word start,
                           std::span<const std::string> assignments);

Result<void> run_encode(const silkmap::parsers::Hwio& description, const Encode& encode,
                        const DecodeSettings& settings, Output& out);

}  // namespace hexlore
