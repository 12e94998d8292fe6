// Loading a description file: open, read whole, parse. Errors carry the system's text in the
// form "No such file or directory (os error 2)".
#pragma once

#include <filesystem>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace silkmap::parsers {

inline Result<Hwio> load_from_json(const std::filesystem::path& path) {
  return Hwio::load_from_json(path);
}

// The same for a descriptor that is already open, such as standard input; it is left open.
Result<Hwio> load_from_descriptor(int fd);

// The bytes of a description file, of either kind: what the two above read.
Result<Hwio> parse_description(std::string_view document);

}  // namespace silkmap::parsers
