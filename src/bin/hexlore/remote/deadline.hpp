// When a wait on the server gives up: a point in time, set from the timeout, or sooner, once
// a signal has come. The tool hands over the signals that end the waits: their count, kept by
// its handler, and their set. The deadline ends the waits once the count is past the one it
// was made with; a wait holds the signals back but within its poll, so that one that comes
// just before the poll breaks it off too. One deadline covers a request: the waits for every
// byte of its answer and for whatever the server sends before it.
#pragma once

#include <signal.h>

#include <chrono>
#include <csignal>

#include "description/diagnostics/error.hpp"

namespace hexlore::remote {

using Clock = std::chrono::steady_clock;

// Without a count only the time ends the waits; without a set they hold nothing back, and a
// signal that comes just before a poll is seen after it.
struct StopSignals {
  const volatile std::sig_atomic_t* count = nullptr;
  const sigset_t* set = nullptr;
};

class Deadline {
 public:
  // `timeout` from now, or sooner once the count of `signals` is no longer `seen`.
  Deadline(Clock::duration timeout, StopSignals signals, std::sig_atomic_t seen = 0);

  bool passed() const { return Clock::now() >= at_; }
  bool stopped() const { return signals_.count != nullptr && *signals_.count != seen_; }
  // The signals a wait holds back but within its poll; nullptr: none.
  const sigset_t* signal_set() const { return signals_.count != nullptr ? signals_.set : nullptr; }

  // What is left, rounded up, for poll(): 0 once the deadline has passed.
  int milliseconds_left() const;

  // "no answer within 5 s"
  silkmap::parsers::Error expired() const;

 private:
  Clock::time_point at_;
  Clock::duration timeout_;  // for the message
  StopSignals signals_;
  std::sig_atomic_t seen_;
};

}  // namespace hexlore::remote
