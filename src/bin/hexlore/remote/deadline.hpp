// When a wait on the server gives up: a point in time, set from the timeout, or sooner, once
// the stop flag the tool hands over is set (by a signal handler, whose signal also breaks
// off the wait under way). Every wait of the transport is handed one.
#pragma once

#include <chrono>
#include <csignal>

#include "description/diagnostics/error.hpp"

namespace hexlore::remote {

using Clock = std::chrono::steady_clock;

class Deadline {
 public:
  // `timeout` from now; `stop` may be nullptr, and then only the time ends the waits.
  Deadline(Clock::duration timeout, const volatile std::sig_atomic_t* stop);

  bool passed() const { return Clock::now() >= at_; }
  bool stopped() const { return stop_ != nullptr && *stop_ != 0; }

  // What is left, rounded up, for poll(): 0 once the deadline has passed.
  int milliseconds_left() const;

  // "no answer within 5 s"
  silkmap::parsers::Error expired() const;

 private:
  Clock::time_point at_;
  Clock::duration timeout_;  // for the message
  const volatile std::sig_atomic_t* stop_;
};

}  // namespace hexlore::remote
