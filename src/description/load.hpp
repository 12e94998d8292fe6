// Loading a description: open, read whole, parse. SVD files are told from the JSON
// description by their first byte. Errors carry the system's text in the form
// "No such file or directory (os error 2)"; only a file that cannot be opened has the
// prefix "Failed to open file: ".
#pragma once

#include <filesystem>
#include <string_view>
#include <variant>

#include "description/diagnostics/error.hpp"
#include "description/files/file_bytes.hpp"
#include "description/hwio.hpp"

namespace silkmap::parsers {

// A descriptor the caller has opened, such as standard input; it is read and left open.
struct OpenDescriptor {
  int fd = -1;
};

// A description file by its path, or one already open.
using DescriptionSource = std::variant<std::filesystem::path, OpenDescriptor>;

// A regular file is mapped, rather than read, when `guard` is given (file_bytes.hpp).
Result<Hwio> load_description(const DescriptionSource& source, MappingGuard* guard = nullptr,
                              const ReadOptions& options = {});

// The bytes of a description file, of either kind: what load_description reads.
Result<Hwio> parse_description(std::string_view document, const ReadOptions& options = {});

}  // namespace silkmap::parsers
