// Registers of a running chip, for the subcommands that talk to its debug server: the
// registers a list of targets names, and one register read or written with one request of
// exactly its size at its address, so that the server uses that access width and nothing
// beside the register is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/decode.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"
#include "modes/chip/session_signals.hpp"
#include "remote/client.hpp"

namespace hexlore {

// The session with the server, whose waits end within `timeout` or when one of the signals
// comes.
Result<remote::Client> connect_session(const remote::Endpoint& server,
                                       std::chrono::nanoseconds timeout,
                                       const SessionSignals& signals);

// Runs `work(client, signals)` in a session with the server: afterwards, whatever it gave,
// the session is ended (the target detached, or with `halt` left stopped), `out` written out,
// and a signal that came meanwhile takes its effect. The first fault wins: the work's, the
// end's, the last write's.
template <class Work>
Result<void> in_session(const SessionOptions& session, Output& out, Work&& work) {
  SessionSignals signals;
  Result<remote::Client> client = connect_session(session.remote, session.timeout, signals);
  if (!client) return pass_on(std::move(client));
  Result<void> worked = work(*client, signals);
  Result<void> ended = session.halt ? client->disconnect() : client->detach();
  Result<void> written = out.flush();
  signals.finish();
  if (!worked) return worked;
  if (!ended) return ended;
  return written;
}

// A register whose read has an effect: one that changes it, or, for a write-only register,
// whatever the hardware does with a read it does not expect.
bool read_has_side_effects(const Register& reg);

// What the registers, each with side effects, have in common: "whose read changes them",
// "that are write-only", or both joined; `one` gives the singular ("whose read changes it").
std::string side_effects_of(const std::vector<Located>& registers, bool one);

// Takes the registers whose read has side effects out of `registers`: the line that names
// them ("Skipped 2 registers whose read changes them (UART0.RXD, UART0.STATE); --force reads
// them"), or empty when there were none.
std::string pass_over_reads_with_side_effects(std::vector<Located>& registers);

// The registers a list of targets names, and the line that names those passed over.
struct TargetRegisters {
  std::vector<Located> registers;
  // "Skipped 2 registers whose read changes them (UART0.RXD, UART0.STATE); --force reads
  // them", or empty when none was passed over.
  std::string skipped;
  // "uart0.ctrl taken as UART0.CTRL": a line for each target taken in other case.
  std::vector<std::string> notes;
};

// Every register the targets name (patterns of PERIPHERAL.REGISTER, or addresses), once
// each, in address order; registers at one address keep the order of the description.
// Without `force`, registers whose read has side effects are left out and named in
// `skipped`; a target that names nothing else is an error. A target that matches nothing
// and is a plain name (decode/register_names.hpp) is taken for the one register it names
// when case is ignored, with a note; else its error offers the names close to it ("No
// register matches 'TIMER0.CTLR'; did you mean TIMER0.CTRL?"), as decode's does.
Result<TargetRegisters> resolve_targets(const silkmap::parsers::Hwio& description,
                                        const std::vector<std::string>& targets, bool force);

// The registers of resolve_targets, with its notes and the line of those passed over
// written on standard error.
Result<std::vector<Located>> registers_of_targets(const silkmap::parsers::Hwio& description,
                                                  const std::vector<std::string>& targets,
                                                  bool force);

// What a read of one register got: its value, or why the target did not give it
// ("Cannot read UART0.STATE at 0x40004004: the target replied E14").
struct RegisterValue {
  Word value = 0;
  std::optional<silkmap::parsers::Error> refusal;
  std::string reason;  // of a refusal, the part after the register: "the target replied E14"
};

// The error is one of the session: the server is gone or answers nonsense.
Result<RegisterValue> read_register(remote::Client& client, const Located& found);

// One error for every register the target refused to give: the first's text alone, or a line
// over all of them with each one's text under it.
silkmap::parsers::Error refused_reads_error(std::vector<silkmap::parsers::Error> refusals);

// Writes `value` to the register; a refusal of the target is an error as well.
Result<void> write_register(remote::Client& client, const Located& found, Word value);

}  // namespace hexlore
