/*
 * Resolves the targets to registers, then either lists them or reads and shows them in a session.
 * Two kinds of failure are kept apart on the way: a refused register is put aside in a list of
 * errors and the loop continues, whereas an error of the session or of the output stops it at
 * once. The put-aside refusals become one error after the last register.
 */
#include "modes/chip/read_command.hpp"

#include <string>
#include <utility>
#include <vector>

#include "modes/chip/register_list.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/chip/session_signals.hpp"
#include "remote/client.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::Unexpected;

// Reads and shows each register; the registers the server refused are added to `refusals`.
Result<void> read_each(remote::Client& client, const std::vector<Located>& registers,
                       Decoder& decoder, std::vector<Error>& refusals) {
  for (const Located& found : registers) {
    Result<RegisterValue> read = read_register(client, found);
    if (!read) return pass_on(std::move(read));
    if (read->refusal) {
      // The value of a refused read is only a filler 0, so it must not reach the decoder.
      refusals.push_back(std::move(*read->refusal));
      continue;
    }
    if (Result<void> shown = decoder.show(found, read->value); !shown) return shown;
  }
  return {};
}

}  // namespace

Result<void> read_and_show(remote::Client& client, const silkmap::parsers::Hwio& description,
                           const std::vector<Located>& registers, const DecodeSettings& settings,
                           Output& out) {
  std::vector<Error> refusals;
  Decoder decoder(description.peripherals, out, settings);
  // If the session breaks off, its error is returned and the refusals gathered so far are dropped.
  if (Result<void> read = read_each(client, registers, decoder, refusals); !read) return read;
  if (!refusals.empty()) return Unexpected(refused_reads_error(std::move(refusals)));
  return {};
}

Result<void> run_read(const silkmap::parsers::Hwio& description, const Read& request,
                      const DecodeSettings& settings, Output& out) {
  // Settles names, addresses and side effects before any connection, so a mistyped target fails
  // without a server.
  Result<std::vector<Located>> registers =
      registers_of_targets(description, request.targets, request.force);
  if (!registers) return pass_on(std::move(registers));
  if (request.list) {
    return list_registers(*registers, settings.format, settings.styling.escape_controls, out);
  }

  // The lambda borrows the locals by reference, which holds because in_session's result is
  // returned from this same scope.
  return in_session(request, out, [&](remote::Client& client, const SessionSignals&) {
    return read_and_show(client, description, *registers, settings, out);
  });
}

}  // namespace hexlore
