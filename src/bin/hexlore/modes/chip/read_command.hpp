// The read subcommand: the registers the targets name, read from a running chip through its
// debug server, each with one request of exactly its size at its address, then shown in
// address order as decode shows a register and a value. A register the server refuses to
// read is reported at the end and the others are still shown. With `list`, the registers
// are listed instead, and no server is asked.
#pragma once

#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"
#include "remote/client.hpp"

namespace hexlore {

struct Read : SessionOptions {
  std::vector<std::string> targets;  // patterns of PERIPHERAL.REGISTER, or addresses
  bool force = false;                // also registers whose read changes them
  bool list = false;                 // list the registers (register_list.hpp), read none
};

// Reads each register in a session whose target is stopped and shows it; a register the
// server refused to give is left out, and all of them make the error at the end.
silkmap::parsers::Result<void> read_and_show(remote::Client& client,
                                             const silkmap::parsers::Hwio& description,
                                             const std::vector<Located>& registers,
                                             const DecodeSettings& settings, Output& out);

silkmap::parsers::Result<void> run_read(const silkmap::parsers::Hwio& description,
                                        const Read& request, const DecodeSettings& settings,
                                        Output& out);

}  // namespace hexlore
