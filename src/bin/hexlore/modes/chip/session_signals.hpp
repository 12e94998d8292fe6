// While a session with a debug server is open, SIGINT, SIGTERM and SIGHUP do not end the
// process at once: they are counted, and the count ends the wait under way, so that the
// session is ended (the target detached, or left stopped) before the process goes; one that
// comes during that end ends it too. Once the session is over, finish() gives each signal
// its previous disposition again and, when one came, raises it anew, so that the process
// ends by it with the status a shell expects. Signals that were ignored stay ignored.
//
// For a session that outlives its commands (the console), SIGINT can end the command under
// way alone: the waits on the server then look at ending_flag(), which SIGINT leaves alone,
// a sleep is cut short by any of the signals, and forget_interrupts() lets the session go on
// after a SIGINT. While the session waits for a line, stand_aside_for_interrupts() gives
// SIGINT its previous disposition, for the prompt to take it as it does anywhere; the others
// are still counted, and ending_signals() is what ends that wait on them.
#pragma once

#include <signal.h>

#include <chrono>
#include <csignal>

#include "remote/deadline.hpp"

namespace hexlore {

class SessionSignals {
 public:
  SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;
  ~SessionSignals() { finish(); }

  // The count of the signals that came, which the client's waits look at.
  const volatile std::sig_atomic_t* flag() const;
  // The count of the signals other than SIGINT, which end the session whatever it does.
  const volatile std::sig_atomic_t* ending_flag() const;
  // Whether one of those has come.
  bool ending() const;
  // Whether any of the signals has come since the start or since forget_interrupts().
  bool came() const;
  // Whether the signals that came were SIGINT alone; if so, they are forgotten, and a sleep
  // sleeps again.
  bool forget_interrupts();
  // SIGINT's previous disposition for a while, nothing raised; watch_interrupts_again()
  // takes it back.
  void stand_aside_for_interrupts();
  void watch_interrupts_again();

  // The signals themselves, which the client's waits hold back but within their polls.
  const sigset_t* set() const { return &set_; }
  // The count of those that end the session, with the set, for a wait to end on.
  remote::StopSignals ending_signals() const { return {ending_flag(), set()}; }

  // Sleeps for `duration`, or less when one of the signals comes; false when one has come.
  // A signal that comes just before the sleep cuts it short too.
  bool sleep_for(std::chrono::nanoseconds duration) const;

  void finish();

 private:
  void install(std::size_t i);

  bool watching_ = false;
  bool interrupts_aside_ = false;
  sigset_t set_;
};

}  // namespace hexlore
