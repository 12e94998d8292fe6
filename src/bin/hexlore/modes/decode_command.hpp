// The decode subcommand: one register, by its address or its name, and a value, shown as the
// chosen view shows a register.
#pragma once

#include <cstdint>
#include <string>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct Decode {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::uint64_t value = 0;
};

silkmap::parsers::Result<void> run_decode(const silkmap::parsers::Hwio& description,
                                          const Decode& decode, const DecodeSettings& settings,
                                          Output& out);

}  // namespace hexlore
