// The printers by their format: what the tool hands the decoder (decode.hpp's DecodeSettings)
// so that the decoder shows registers without knowing which views there are.
#pragma once

#include <memory>
#include <span>

#include "decode/printer.hpp"

namespace hexlore {

std::unique_ptr<View> make_view(Format format, std::span<const Peripheral> peripherals,
                                bool one_line_tables);

}  // namespace hexlore
