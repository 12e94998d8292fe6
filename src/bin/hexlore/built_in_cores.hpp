// The descriptions of the cores' own registers that --core adds: for each architecture an SVD
// file of this project, cores/ARCH.svd, whose bytes the build puts into the program
// (cmake/EmbedCores.cmake), so that the program has them wherever it is run from and reads
// them with the reader of every other description.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore {

// What --core takes, in the order its help lists them.
inline constexpr std::array<std::string_view, 5> kCoreArchitectures{"armv6m", "armv7m", "armv7em",
                                                                    "armv8m.base", "armv8m.main"};

// A file built in: the architecture it describes (the file's name without ".svd") and its
// bytes.
struct BuiltInCoreFile {
  std::string_view architecture;
  std::string_view document;
};

// Every core file the build found; defined by the source the build makes of them.
std::span<const BuiltInCoreFile> built_in_core_files();

// The bytes of the file of `architecture`, or the error that the program was built without
// one.
silkmap::parsers::Result<std::string_view> built_in_core(std::string_view architecture);

}  // namespace hexlore
