// The interactive session: the description stays loaded while the user types one pair after
// another at the prompt; each is decoded at once.
#pragma once

#include <cstdint>
#include <optional>

#include "description/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

// Ends with success when the user quits, else with the error that ended the session.
silkmap::parsers::Result<void> run_interactive(const silkmap::parsers::Hwio64& description,
                                               std::optional<std::uint64_t> max_width);

}  // namespace hexlore
