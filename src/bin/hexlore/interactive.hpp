// The interactive session: the description stays loaded while the user types one pair after
// another at the prompt; each is decoded at once.
#pragma once

#include <cstdint>
#include <optional>

#include "description/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

// Prints its banner once, then asks for pairs at the prompt named after the description.
// An answer that is not a pair is reported on standard output and asked again. Ends with
// success when an answer starts with 'q', else with the error of the prompt (its failure's
// name) or of the decode that ended the session.
silkmap::parsers::Result<void> run_interactive(const silkmap::parsers::Hwio64& description,
                                               std::optional<std::uint64_t> max_width);

}  // namespace hexlore
