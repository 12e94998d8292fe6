/*
 * Moves the target between stopped and running over one connection: held_, set by halt() and
 * cleared by go_on(), decides whether with_target_stopped() resumes after a command and whether
 * end() detaches or only disconnects.
 */
#include "modes/console/console_session.hpp"

namespace hexlore::console {

Result<ConsoleSession> ConsoleSession::open(const SessionOptions& options,
                                            const SessionSignals& signals) {
  remote::ClientOptions client_options;
  client_options.timeout = options.timeout;
  client_options.stop = signals.ending_signals();
  Result<remote::Client> client = remote::Client::connect(options.remote, client_options);
  if (!client) return pass_on(std::move(client));
  ConsoleSession session(std::move(*client), options.halt);
  if (Result<void> running = session.client_.resume(); !running) return pass_on(std::move(running));
  return session;
}

Result<void> ConsoleSession::halt() {
  // Set before the request, so the target counts as held even if the interrupt fails.
  held_ = true;
  return client_.interrupt();
}

Result<void> ConsoleSession::go_on() {
  held_ = false;
  return client_.resume();
}

Result<void> ConsoleSession::end() {
  return held_ || halt_at_end_ ? client_.disconnect() : client_.detach();
}

}  // namespace hexlore::console
