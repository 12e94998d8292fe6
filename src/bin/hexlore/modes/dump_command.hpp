// The dump subcommand: decodes every register that lies wholly in a memory dump, in address
// order. The dump is read whole first, so a bad one prints nothing.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "decode/decode.hpp"
#include "decode/input/dump.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct DumpCommand {
  std::filesystem::path file;
  DumpOptions options;
};

// The register values of the dump in `file`; `name` is how errors speak of it.
silkmap::parsers::Result<std::vector<AddrVal>> read_register_values(
    const silkmap::parsers::Hwio& description, const std::filesystem::path& file,
    const DumpOptions& options, std::string_view name);

silkmap::parsers::Result<void> run_dump(const silkmap::parsers::Hwio& description,
                                        const std::filesystem::path& file,
                                        const DumpOptions& options, const DecodeSettings& settings,
                                        Output& out);

}  // namespace hexlore
