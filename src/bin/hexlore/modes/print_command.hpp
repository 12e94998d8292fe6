// The print subcommand: every register whose name the pattern matches, in description order,
// one line each: "0x40001000, // CTRL" in the table format, "0x40001000  TIMER.CTRL" in the
// fields format, and one JSON object in the json format. The pairs and line formats show
// register values, which a listing has none of: print refuses them with an error, before it
// looks at the pattern.
#pragma once

#include <string>
#include <string_view>

#include "decode/output/output.hpp"
#include "decode/printer.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct Print {
  std::string pattern;
};

// `escape_controls`: the listing goes to a terminal, so control characters in the names are
// written visibly.
silkmap::parsers::Result<void> run_print(const silkmap::parsers::Hwio& description,
                                         std::string_view pattern, Format format,
                                         bool escape_controls, Output& out);

}  // namespace hexlore
