#include "print_command.hpp"

namespace hexlore {

silkmap::parsers::Result<void> run_print(const silkmap::parsers::Hwio64&, std::string_view) {
  return silkmap::parsers::fail("the print command is not available yet");
}

}  // namespace hexlore
