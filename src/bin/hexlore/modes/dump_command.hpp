// The dump subcommand: decodes every register that lies wholly in a memory dump, in address
// order. The dump is read whole first, so a bad one prints nothing; what the reading passed
// over or could not tell is said on standard error once the registers are decoded. The
// reading of a dump file is diff's too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// How errors and notes name a dump file: as given, "standard input" for "-".
std::string dump_name(const std::filesystem::path& file);

// The dump in `file`, read whole; every error names it as `name`: "before.txt: No such file or
// directory (os error 2)".
silkmap::parsers::Result<Dump> read_dump_file(const std::filesystem::path& file,
                                              const DumpOptions& options, std::string_view name);

// The register values of `dump`, with the notes of its reading before those of its values.
silkmap::parsers::Result<DumpValues> dump_values(const silkmap::parsers::Hwio& description,
                                                 Dump dump, Endian endian, std::string_view name);

silkmap::parsers::Result<void> run_dump(const silkmap::parsers::Hwio& description,
                                        const DumpCommand& dump, const DecodeSettings& settings,
                                        Output& out);

}  // namespace hexlore
