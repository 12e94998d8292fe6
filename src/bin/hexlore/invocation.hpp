// A subcommand as the command line gave it: its values, read from its arguments and options,
// and the mode that runs with them. The rest of the program runs it without knowing which
// subcommand it is.
#pragma once

#include <optional>
#include <string>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct ParsedLine;

class Invocation {
 public:
  virtual ~Invocation() = default;

  // Once the whole command line is read: what the values take from the rest of it or from
  // the environment, and the checks that need more than one argument. The reason to reject
  // the command line, when it is to be rejected.
  virtual std::optional<std::string> settle(const ParsedLine& line) = 0;

  // Whether the description is to be read with the facts that only a check of it needs.
  virtual bool needs_record_facts() const { return false; }

  virtual silkmap::parsers::Result<void> run(const silkmap::parsers::Hwio& description,
                                             const DecodeSettings& settings, Output& out) const = 0;
};

}  // namespace hexlore
