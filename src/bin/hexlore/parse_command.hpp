// The parse subcommand: decodes every address/value line of a file, in file order, each pair
// printed before the next line is looked at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "description/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

silkmap::parsers::Result<void> run_parse(const silkmap::parsers::Hwio64& description,
                                         const std::filesystem::path& file, bool ignore_failure,
                                         std::optional<std::uint64_t> max_width);

}  // namespace hexlore
