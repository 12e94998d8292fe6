// The parse subcommand: decodes every address/value line of a file, in file order; a line
// that fails ends the run with every pair before it printed.
#pragma once

#include <filesystem>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct Parse {
  std::filesystem::path file;
  bool ignore_failure = false;
};

silkmap::parsers::Result<void> run_parse(const silkmap::parsers::Hwio& description,
                                         const std::filesystem::path& file, bool ignore_failure,
                                         const DecodeSettings& settings, Output& out);

}  // namespace hexlore
