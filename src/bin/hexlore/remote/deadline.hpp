// When a wait on the server gives up: a point in time, set from the timeout, or sooner, once
// a signal has come. The tool hands over a count of the signals (kept by its handler, whose
// signal also breaks off the wait under way), and the deadline ends the waits once the count
// is past the one it was made with. One deadline covers a request: the waits for every byte
// of its answer and for whatever the server sends before it.
#pragma once

#include <chrono>
#include <csignal>

#include "description/diagnostics/error.hpp"

namespace hexlore::remote {

using Clock = std::chrono::steady_clock;

class Deadline {
 public:
  // `timeout` from now, or sooner once `signals` is no longer `seen`; `signals` may be
  // nullptr, and then only the time ends the waits.
  Deadline(Clock::duration timeout, const volatile std::sig_atomic_t* signals,
           std::sig_atomic_t seen = 0);

  bool passed() const { return Clock::now() >= at_; }
  bool stopped() const { return signals_ != nullptr && *signals_ != seen_; }

  // What is left, rounded up, for poll(): 0 once the deadline has passed.
  int milliseconds_left() const;

  // "no answer within 5 s"
  silkmap::parsers::Error expired() const;

 private:
  Clock::time_point at_;
  Clock::duration timeout_;  // for the message
  const volatile std::sig_atomic_t* signals_;
  std::sig_atomic_t seen_;
};

}  // namespace hexlore::remote
