// The write subcommand: a register of a running chip read, its fields replaced as the
// assignments say, written, read back and shown as diff shows two values, with the value
// written beside the value read back (write_outcome.hpp). Plain read-write fields that read
// back other than written (untaken_fields.hpp) are warned of, and fail the run. Bits where a
// written 1 acts (clears, sets or toggles) are written as 0 unless assigned, so that a flag
// read as 1 is not written back by accident. A register whose read has side effects, or
// that is write-only, is not read: the write starts from its reset value. Every fault of the
// command line is found before the server is asked anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"
#include "remote/client.hpp"

namespace hexlore {

struct Write : SessionOptions {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::vector<std::string> assignments;  // FIELD=VALUE, or =VALUE for the whole register
  bool dry_run = false;                  // show what would be written, write nothing
};

// A write checked against the description before the server is asked anything.
struct PlannedWrite {
  // The assignments split: "=VALUE" for the whole register, the rest for its fields.
  struct Assignments {
    std::optional<std::string> whole;
    std::vector<std::string> fields;
  };
  Located found;
  Assignments assignments;
};

// The register and the assignments, or the fault of the request that nothing is written for.
silkmap::parsers::Result<PlannedWrite> plan_write(const silkmap::parsers::Hwio& description,
                                                  const Write& request);

// The write carried out in a session whose target is stopped, and shown; the warning that
// it did not take ("UART0.CTRL reads back ..."), or empty.
silkmap::parsers::Result<std::string> write_planned(remote::Client& client,
                                                    const silkmap::parsers::Hwio& description,
                                                    const PlannedWrite& plan, bool dry_run,
                                                    const DecodeSettings& settings, Output& out);

silkmap::parsers::Result<void> run_write(const silkmap::parsers::Hwio& description,
                                         const Write& request, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
