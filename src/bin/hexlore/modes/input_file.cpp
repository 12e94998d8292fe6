/*
 * Reads all bytes through read_all, from standard input or a descriptor opened here.
 */
#include "modes/input_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "description/diagnostics/os_error.hpp"
#include "standard_input.hpp"

namespace hexlore {

silkmap::parsers::Result<silkmap::parsers::FileBytes> read_input_file(
    const std::filesystem::path& path) {
  if (names_standard_input(path)) return silkmap::parsers::read_all(STDIN_FILENO);
  const silkmap::parsers::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // errno is read right after the failed open, before another call can overwrite it; the message
  // does not name the path.
  if (file.get() < 0) return silkmap::parsers::fail(silkmap::parsers::os_error_text(errno));
  return silkmap::parsers::read_all(file.get());
}

}  // namespace hexlore
