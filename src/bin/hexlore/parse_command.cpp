#include "parse_command.hpp"

namespace hexlore {

silkmap::parsers::Result<void> run_parse(const silkmap::parsers::Hwio64&,
                                         const std::filesystem::path&, bool,
                                         std::optional<std::uint64_t>) {
  return silkmap::parsers::fail("the parse command is not available yet");
}

}  // namespace hexlore
