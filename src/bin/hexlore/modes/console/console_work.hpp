// What each console command does, with the same work as the subcommand of its name: read,
// write, watch and diff (as `diff --live`) on the console's session, save as `-f pairs read`
// writes into a file, decode offline as the decode prompt does, halt, continue, monitor,
// help and quit. A failed command is an error for the console to report and go on after,
// unless the session has been lost meanwhile.
#pragma once

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_signals.hpp"
#include "modes/console/console_command.hpp"
#include "modes/console/console_session.hpp"
#include "modes/typed_pairs.hpp"

namespace hexlore::console {

enum class After : std::uint8_t { GoOn, Quit };

class ConsoleWork {
 public:
  // `force`: read also registers whose read changes them, as --force does.
  ConsoleWork(const silkmap::parsers::Hwio& description, const DecodeSettings& settings,
              Output& out, ConsoleSession& session, const SessionSignals& signals, bool force)
      : description_(description),
        settings_(settings),
        out_(out),
        session_(session),
        signals_(signals),
        force_(force),
        pairs_(description, settings, out) {}

  Result<After> run(const Command& command);

  // The index of the register names, for completion.
  const RegisterNames& names() { return pairs_.names(); }

 private:
  Result<void> read(const ReadLine& line);
  Result<void> write(const WriteLine& line);
  Result<void> watch(const WatchLine& line);
  Result<void> diff(const DiffLine& line);
  Result<void> save(const SaveLine& line);
  Result<void> decode(const DecodeLine& line);
  Result<void> monitor(const MonitorLine& line);
  Result<After> bare(Bare command);

  const silkmap::parsers::Hwio& description_;
  const DecodeSettings& settings_;
  Output& out_;
  ConsoleSession& session_;
  const SessionSignals& signals_;
  bool force_;
  TypedPairs pairs_;
};

}  // namespace hexlore::console
