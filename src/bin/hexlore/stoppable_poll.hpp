// A wait for descriptors that signals can end as well as input: poll(), given up once a count
// kept by a signal handler is no longer 0. The signals of the count's set are held back but
// within the poll itself, so that one coming between the look at the count and the poll ends
// the wait as surely as one coming during it. Without a count it is poll() restarted after a
// signal, and nothing is held back.
#pragma once

#include <poll.h>

#include <span>

#include "description/diagnostics/error.hpp"
#include "remote/deadline.hpp"

namespace hexlore {

enum class Polled { Ready, TimedOut, Stopped };

// Waits up to `timeout_ms` milliseconds (-1: without end) for one of `fds` to have what it
// asks for; Stopped once the count of `stop` is not 0, before the wait or during it. The
// error is the system's text.
silkmap::parsers::Result<Polled> poll_unless_stopped(std::span<pollfd> fds, int timeout_ms,
                                                     const remote::StopSignals& stop);

}  // namespace hexlore
