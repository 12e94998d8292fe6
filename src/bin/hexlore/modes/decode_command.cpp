#include "modes/decode_command.hpp"

#include <utility>

#include "decode/register_names.hpp"

namespace hexlore {

Result<void> run_decode(const silkmap::parsers::Hwio& description, const Decode& decode,
                        const DecodeSettings& settings, Output& out) {
  Decoder decoder(description.peripherals, out, settings);
  if (decode.name.empty()) return decoder.decode(decode.addr, decode.value);
  auto found = RegisterNames(description.peripherals).find(decode.name);
  if (!found) return Result<void>(pass_on(std::move(found)));
  return decoder.show(*found, decode.value);
}

}  // namespace hexlore
