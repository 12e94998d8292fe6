// The interactive session: the description stays loaded while the user types one pair after
// another at the prompt; each is decoded at once.
#pragma once

#include <filesystem>
#include <optional>

#include "decode/decode.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

// Prints its banner once, then asks for pairs at the prompt named after the description.
// An answer that is not a pair is reported on standard output and asked again. Ends with
// success when an answer starts with 'q', else with the error of the prompt ("Eof" when the
// keys end) or of the decode that ended the session. The prompt is drawn without colour unless
// `prompt_colour`. Everything goes to `out`, the writer of standard output. The lines entered
// are kept in the file at `history`, when there is one, and read back from it at the start; a
// file that cannot be read or written only costs the history, with a debug log line saying
// why, and anything but a regular file there is passed over with a warning on standard error.
silkmap::parsers::Result<void> run_interactive(
    const silkmap::parsers::Hwio& description, const DecodeSettings& settings, bool prompt_colour,
    Output& out, const std::optional<std::filesystem::path>& history = std::nullopt);

}  // namespace hexlore
