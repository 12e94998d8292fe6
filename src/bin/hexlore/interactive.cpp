#include "interactive.hpp"

namespace hexlore {

silkmap::parsers::Result<void> run_interactive(const silkmap::parsers::Hwio64&,
                                               std::optional<std::uint64_t>) {
  return silkmap::parsers::fail("the interactive session is not available yet");
}

}  // namespace hexlore
