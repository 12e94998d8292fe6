// The whole of a file a mode reads (a file of pairs, a dump), or of standard input for "-".
// Errors read "Is a directory (os error 21)", without the prefix a description's open has.
#pragma once

#include <filesystem>

#include "description/diagnostics/error.hpp"
#include "description/files/file_bytes.hpp"

namespace hexlore {

silkmap::parsers::Result<silkmap::parsers::FileBytes> read_input_file(
    const std::filesystem::path& path);

}  // namespace hexlore
