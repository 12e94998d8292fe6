#include "stoppable_poll.hpp"

#include <signal.h>

#include <cerrno>
#include <ctime>

#include "description/diagnostics/os_error.hpp"

namespace hexlore {

namespace {

// The signals held back for as long as this lives; open_mask() is the mask from before,
// which the poll lets them in with.
class HeldBack {
 public:
  explicit HeldBack(const sigset_t* signals) : held_(signals != nullptr) {
    if (held_) ::pthread_sigmask(SIG_BLOCK, signals, &open_);
  }
  ~HeldBack() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &open_, nullptr);
  }
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;

  const sigset_t* open_mask() const { return held_ ? &open_ : nullptr; }

 private:
  bool held_;
  sigset_t open_{};
};

bool stopped(const remote::StopSignals& stop) {
  return stop.count != nullptr && *stop.count != 0;
}

}  // namespace

silkmap::parsers::Result<Polled> poll_unless_stopped(std::span<pollfd> fds, int timeout_ms,
                                                     const remote::StopSignals& stop) {
  const HeldBack held(stop.count != nullptr ? stop.set : nullptr);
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
