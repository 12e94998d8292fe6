// decode_one: the one road of every address/value pair to the screen: the header line, the
// field tables cut to the width budget, and a closing empty line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "columns.hpp"

namespace hexlore {

Result<void> decode_one(std::span<const Peripheral> peripherals, Word address, Word value,
                        std::optional<std::uint64_t> max_width);

}  // namespace hexlore
