/*
 * Shows a value as one register: an address goes straight to the decoder, while a name is first
 * resolved by register_of_argument(), whose failure ends the command before show().
 */
#include "modes/decode_command.hpp"

#include <utility>

#include "modes/register_argument.hpp"

namespace hexlore {

Result<void> run_decode(const silkmap::parsers::Hwio& description, const Decode& decode,
                        const DecodeSettings& settings, Output& out) {
  Decoder decoder(description.peripherals, out, settings);
  if (decode.name.empty()) return decoder.decode(decode.addr, decode.value);
  Result<Located> found = register_of_argument(description.peripherals, decode.name, 0);
  if (!found) return Result<void>(pass_on(std::move(found)));
  return decoder.show(*found, decode.value);
}

}  // namespace hexlore
