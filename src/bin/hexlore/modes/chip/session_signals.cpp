#include "modes/chip/session_signals.hpp"

#include <poll.h>

#include <array>
#include <cerrno>
#include <ctime>

namespace hexlore {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kInterrupt = 0;  // SIGINT's place in kSignals

volatile std::sig_atomic_t arrived = 0;       // the signal that came last, or 0
volatile std::sig_atomic_t count = 0;         // of the signals that came
volatile std::sig_atomic_t ending_count = 0;  // of those but SIGINT
std::array<struct sigaction, kSignals.size()> previous{};

// The handler runs with the other signals held (sa_mask), so the count is never raced.
extern "C" void note_signal(int number) {
  arrived = number;
  count = count + 1;
  if (number != SIGINT) ending_count = ending_count + 1;
}

// Holds the signals back for as long as it lives, so that the handler's state is read and
// changed in one piece.
class Held {
 public:
  explicit Held(const sigset_t& signals) { ::pthread_sigmask(SIG_BLOCK, &signals, &before_); }
  ~Held() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace

SessionSignals::SessionSignals() {
  arrived = 0;
  count = 0;
  ending_count = 0;
  sigemptyset(&set_);
  for (const int number : kSignals) sigaddset(&set_, number);
  for (std::size_t i = 0; i < kSignals.size(); ++i) install(i);
  watching_ = true;
}

void SessionSignals::install(std::size_t i) {
  struct sigaction action {};
  action.sa_handler = note_signal;
  action.sa_mask = set_;
  // No SA_RESTART: the signal has to interrupt the wait on the server.
  action.sa_flags = 0;
  ::sigaction(kSignals[i], nullptr, &previous[i]);
  if (previous[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
}

const volatile std::sig_atomic_t* SessionSignals::flag() const {
  return &count;
}

const volatile std::sig_atomic_t* SessionSignals::ending_flag() const {
  return &ending_count;
}

bool SessionSignals::ending() const {
  return ending_count != 0;
}

bool SessionSignals::came() const {
  return arrived != 0;
}

bool SessionSignals::forget_interrupts() {
  const Held held(set_);
  if (ending_count != 0) return false;
  arrived = 0;
  return true;
}

void SessionSignals::stand_aside_for_interrupts() {
  if (!watching_ || interrupts_aside_) return;
  interrupts_aside_ = true;
  ::sigaction(kSignals[kInterrupt], &previous[kInterrupt], nullptr);
}

void SessionSignals::watch_interrupts_again() {
  if (!watching_ || !interrupts_aside_) return;
  interrupts_aside_ = false;
  install(kInterrupt);
}

bool SessionSignals::sleep_for(std::chrono::nanoseconds duration) const {
  // The signals are held back while the flag is looked at and let in only within the wait
  // itself, so that one coming between the two cannot leave the sleep to run its course.
  sigset_t held;
  sigset_t open;
  sigemptyset(&held);
  for (const int number : kSignals) sigaddset(&held, number);
  ::pthread_sigmask(SIG_BLOCK, &held, &open);
  for (const int number : kSignals) sigdelset(&open, number);
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (arrived == 0) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) break;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec wait{static_cast<std::time_t>(seconds.count()),
                        static_cast<long>((left - seconds).count())};
    if (::ppoll(nullptr, 0, &wait, &open) < 0 && errno != EINTR) break;
  }
  ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
  return arrived == 0;
}

void SessionSignals::finish() {
  if (!watching_) return;
  watching_ = false;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  if (arrived != 0) ::raise(arrived);
}

}  // namespace hexlore
