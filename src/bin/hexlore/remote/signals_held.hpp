// Signals held back for as long as a SignalsHeld lives, but within the polls that are handed
// open_mask(): one that comes after the wait's count has been looked at then breaks off the
// poll as it starts, instead of leaving it to run its course.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace hexlore::remote {

class SignalsHeld {
 public:
  // Nothing is held when `signals` is nullptr.
  explicit SignalsHeld(const sigset_t* signals) : held_(signals != nullptr) {
    if (held_) ::pthread_sigmask(SIG_BLOCK, signals, &open_);
  }
  ~SignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &open_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  // The mask as it was before: nullptr when nothing is held, and poll keeps the mask.
  const sigset_t* open_mask() const { return held_ ? &open_ : nullptr; }

 private:
  bool held_;
  sigset_t open_{};
};

}  // namespace hexlore::remote
