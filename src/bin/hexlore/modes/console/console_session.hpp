// The console's one session with the debug server and what the user made of the target: it
// runs between commands and is stopped for each one that asks the server anything, unless
// the user halted it, when it stays halted until `continue`. The session ends with the target
// as it is then: running and detached, or halted (by the user, or as --halt asks) with the
// connection closed without the detach.
#pragma once

#include <utility>

#include "description/diagnostics/error.hpp"
#include "modes/chip/session_options.hpp"
#include "modes/chip/session_signals.hpp"
#include "remote/client.hpp"

namespace hexlore::console {

using silkmap::parsers::Result;

class ConsoleSession {
 public:
  // Connects and lets the target run. SIGINT does not end the waits on the server, so that it
  // ends the command under way alone (a watch) and the session goes on; the other signals do.
  static Result<ConsoleSession> open(const SessionOptions& options, const SessionSignals& signals);

  // Runs `work(client)` with the target stopped, then lets it run again unless the user
  // halted it. The work's fault comes first.
  template <class Work>
  Result<void> with_target_stopped(Work&& work) {
    if (Result<void> stopped = client_.interrupt(); !stopped) return stopped;
    Result<void> worked = work(client_);
    if (held_ || client_.broken()) return worked;
    Result<void> resumed = client_.resume();
    return worked ? resumed : worked;
  }

  // The target stopped until go_on().
  Result<void> halt();
  Result<void> go_on();
  bool held() const { return held_; }

  // Whether the connection is no longer to be trusted: the console ends.
  bool lost() const { return client_.broken(); }

  Result<void> end();

 private:
  ConsoleSession(remote::Client client, bool halt_at_end)
      : client_(std::move(client)), halt_at_end_(halt_at_end) {}

  remote::Client client_;
  bool halt_at_end_;
  bool held_ = false;
};

}  // namespace hexlore::console
