// The register that a command's register argument stands for (decode, encode, write): a name
// or an address. A name that no register has as given, but one register has in other case,
// is taken for that register, and standard error says so ("uart0.ctrl taken as UART0.CTRL"),
// since a user typing a name from a datasheet rarely means its case to matter.
#pragma once

#include <span>
#include <string_view>

#include "decode/address_lookup.hpp"

namespace hexlore {

// `name` when it is not empty, else the register at `address`, with the errors of each
// lookup.
Result<Located> register_of_argument(std::span<const Peripheral> peripherals, std::string_view name,
                                     Word address);

}  // namespace hexlore
