/*
 * Waits with ppoll() in a loop that looks at the stop count before each wait, so a signal that
 * raises the count ends it with Stopped, while another signal only starts the wait again.
 */
#include "stoppable_poll.hpp"

#include <cerrno>
#include <ctime>

#include "description/diagnostics/os_error.hpp"
#include "remote/signals_held.hpp"

namespace hexlore {

namespace {

bool stopped(const remote::StopSignals& stop) {
  return stop.count != nullptr && *stop.count != 0;
}

}  // namespace

silkmap::parsers::Result<Polled> poll_unless_stopped(std::span<pollfd> fds, int timeout_ms,
                                                     const remote::StopSignals& stop) {
  const remote::SignalsHeld held(stop.count != nullptr ? stop.set : nullptr);
  // 2500 ms becomes 2 s and 500000000 ns; a negative timeout is passed to ppoll() as a null
  // pointer instead.
  const timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  for (;;) {
    if (stopped(stop)) return Polled::Stopped;
    const int ready =
        ::ppoll(fds.data(), fds.size(), timeout_ms < 0 ? nullptr : &timeout, held.open_mask());
    if (ready > 0) return Polled::Ready;
    if (ready == 0) return Polled::TimedOut;
    if (errno != EINTR) return silkmap::parsers::fail(silkmap::parsers::os_error_text(errno));
  }
}

}  // namespace hexlore
