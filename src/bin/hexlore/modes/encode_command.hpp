// The encode subcommand: the register value that a list of FIELD=VALUE assignments makes,
// starting from a given value or the register's reset value, shown as decode shows a
// register.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct Encode {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::uint64_t from = 0;
  bool from_reset = false;               // start from the register's reset value instead of `from`
  std::vector<std::string> assignments;  // FIELD=VALUE
};

Result<void> run_encode(const silkmap::parsers::Hwio& description, const Encode& encode,
                        const DecodeSettings& settings, Output& out);

}  // namespace hexlore
