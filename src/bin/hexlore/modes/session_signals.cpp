/*
 * Records an ending signal during a session instead of letting it act at once, then restores the
 * earlier handling and raises the signal again. The flag and saved handlers are shared by the
 * whole process, so two sessions must not overlap.
 */
#include "modes/session_signals.hpp"

#include <array>

namespace hexlore {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t arrived = 0;  // the signal that came, or 0
std::array<struct sigaction, kSignals.size()> previous{};

extern "C" void note_signal(int number) {
  arrived = number;
}

}  // namespace

SessionSignals::SessionSignals() {
  arrived = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the signal has to interrupt the wait on the server.
    action.sa_flags = 0;
    ::sigaction(kSignals[i], nullptr, &previous[i]);
    // A signal the process was started to ignore stays ignored.
    if (previous[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
  }
  watching_ = true;
}

const volatile std::sig_atomic_t* SessionSignals::flag() const {
  return &arrived;
}

void SessionSignals::finish() {
  if (!watching_) return;
  watching_ = false;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  // Raised only after the restore; otherwise note_signal would swallow it again.
  if (arrived != 0) ::raise(arrived);
}

}  // namespace hexlore
