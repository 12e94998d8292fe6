// `check --live`: the description's reset values against the chip, on a target held at reset.
// Every register with a known reset bit whose read has no side effects (all of them with
// `force`) is read once, with one request of exactly its size as `read` makes it, and compared
// with its reset value under its reset mask (reset_comparison.hpp). Registers the description
// gives no reset value are not read; they are counted.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/check/finding.hpp"
#include "decode/output/output.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"
#include "remote/client.hpp"

namespace hexlore {

// "R202": a register the target refuses to read; the others are still compared.
inline constexpr std::string_view kUnreadRegister = "R202";

// The registers a live check reads and those it passes over.
struct LiveTargets {
  std::vector<Located> registers;  // in address order, as read reads them
  // Registers with no known reset bit: nothing to compare them with.
  std::size_t without_reset_value = 0;
  // "Skipped 2 registers whose read changes them (UART0.RXD, UART0.STATE); --force reads
  // them", or empty.
  std::string skipped;
};

LiveTargets live_targets(const silkmap::parsers::Hwio& description, bool force);

// Each register read and compared with its reset value, the findings appended to `findings` in
// the order of the registers: an R201 warning for each that differs, an R202 for each the
// target refuses, their paths after the file's name when the description is of several. The
// error is one of the session (the server gone, or answering nonsense).
Result<void> compare_with_chip(remote::Client& client, const silkmap::parsers::Hwio& description,
                               std::span<const Located> registers, std::vector<Finding>& findings);

// "3 registers have no reset value and are not compared", or empty for none.
std::string uncompared_line(std::size_t without_reset_value);

// The whole live check in a session with the server (`out` is flushed when it ends, as
// in_session does), its findings appended to `findings`; the skipped and uncompared lines
// written on standard error first. No server is asked when there is nothing to compare.
Result<void> check_live(const silkmap::parsers::Hwio& description, const SessionOptions& session,
                        bool force, Output& out, std::vector<Finding>& findings);

}  // namespace hexlore
