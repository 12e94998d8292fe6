// The diff subcommand: the registers of two dumps compared, those whose values differ and
// those in one dump only shown with both values, in address order.
#pragma once

#include <filesystem>

#include "decode/decode.hpp"
#include "decode/input/dump.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct DiffCommand {
  std::filesystem::path before;
  std::filesystem::path after;
  DumpOptions options;
};

silkmap::parsers::Result<void> run_diff(const silkmap::parsers::Hwio& description,
                                        const std::filesystem::path& before,
                                        const std::filesystem::path& after,
                                        const DumpOptions& options, const DecodeSettings& settings,
                                        Output& out);

}  // namespace hexlore
