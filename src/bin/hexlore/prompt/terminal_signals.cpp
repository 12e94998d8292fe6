#include "prompt/terminal_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

#include "description/diagnostics/os_error.hpp"

namespace hexlore {

namespace {

constexpr std::array<int, 7> kLeavingSignals = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,
                                                SIGTSTP, SIGTTIN, SIGTTOU};

// What the handlers work with. Everything but `raw_on` is written only while the handlers
// are not installed or the signals are blocked.
struct Watched {
  int fd = -1;
  termios saved{};
  termios raw{};
  volatile sig_atomic_t raw_on = 0;
  int wake_write = -1;
  std::array<struct sigaction, kLeavingSignals.size()> previous{};
  std::array<bool, kLeavingSignals.size()> handled{};
  struct sigaction previous_continue {};
};

Watched watched;

// Holds back every signal the handlers deal with while their state changes.
class HandledSignalsBlocked {
 public:
  HandledSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kLeavingSignals) sigaddset(&set, signal);
    sigaddset(&set, SIGCONT);
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  HandledSignalsBlocked(const HandledSignalsBlocked&) = delete;
  HandledSignalsBlocked& operator=(const HandledSignalsBlocked&) = delete;
  ~HandledSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_{};
};

void give_back_saved_modes() {
  if (watched.raw_on == 0) return;
  ::tcsetattr(watched.fd, TCSANOW, &watched.saved);
  watched.raw_on = 0;
}

void on_leaving_signal(int signal) {
  const int saved_errno = errno;
  give_back_saved_modes();
  for (std::size_t i = 0; i < kLeavingSignals.size(); ++i) {
    if (kLeavingSignals[i] == signal) ::sigaction(signal, &watched.previous[i], nullptr);
  }
  // Blocked until this handler returns; then it takes its previous course.
  ::raise(signal);
  errno = saved_errno;
}

struct sigaction handler_action(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No SA_RESTART: a wait for keys comes back, so the prompt sees a continue at once.
  sigemptyset(&action.sa_mask);
  for (const int signal : kLeavingSignals) sigaddset(&action.sa_mask, signal);
  sigaddset(&action.sa_mask, SIGCONT);
  return action;
}

void install_leaving_handlers() {
  const struct sigaction action = handler_action(on_leaving_signal);
  for (std::size_t i = 0; i < kLeavingSignals.size(); ++i) {
    if (watched.handled[i]) ::sigaction(kLeavingSignals[i], &action, nullptr);
  }
}

void on_continue(int) {
  const int saved_errno = errno;
  // A stop gave its signal back its previous disposition; it is ours again.
  install_leaving_handlers();
  // Continued in the background, the process leaves the terminal to the foreground; a read
  // there stops it again, and the continue after that finds it in front.
  if (watched.raw_on == 0 && ::tcgetpgrp(watched.fd) == ::getpgrp() &&
      ::tcsetattr(watched.fd, TCSANOW, &watched.raw) == 0) {
    watched.raw_on = 1;
  }
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(watched.wake_write, &byte, 1);
  errno = saved_errno;
}

void close_wake_pipe(int& read_end) {
  if (read_end >= 0) ::close(read_end);
  if (watched.wake_write >= 0) ::close(watched.wake_write);
  read_end = -1;
  watched.wake_write = -1;
}

}  // namespace

silkmap::parsers::Result<void> TerminalSignals::watch(int fd, const termios& saved,
                                                      const termios& raw) {
  (void)stop_watching();
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    return silkmap::parsers::fail(silkmap::parsers::os_error_text(errno));
  }
  HandledSignalsBlocked blocked;
  wake_read_ = wake[0];
  watched.wake_write = wake[1];
  watched.fd = fd;
  watched.saved = saved;
  watched.raw = raw;
  watched.raw_on = 1;
  for (std::size_t i = 0; i < kLeavingSignals.size(); ++i) {
    ::sigaction(kLeavingSignals[i], nullptr, &watched.previous[i]);
    watched.handled[i] = watched.previous[i].sa_handler != SIG_IGN;
  }
  install_leaving_handlers();
  const struct sigaction continue_action = handler_action(on_continue);
  ::sigaction(SIGCONT, &continue_action, &watched.previous_continue);
  watching_ = true;
  return {};
}

silkmap::parsers::Result<void> TerminalSignals::stop_watching() {
  if (!watching_) return {};
  HandledSignalsBlocked blocked;
  watching_ = false;
  for (std::size_t i = 0; i < kLeavingSignals.size(); ++i) {
    if (watched.handled[i]) ::sigaction(kLeavingSignals[i], &watched.previous[i], nullptr);
  }
  ::sigaction(SIGCONT, &watched.previous_continue, nullptr);
  watched.raw_on = 0;
  const int error = ::tcsetattr(watched.fd, TCSANOW, &watched.saved) == 0 ? 0 : errno;
  close_wake_pipe(wake_read_);
  if (error != 0) return silkmap::parsers::fail(silkmap::parsers::os_error_text(error));
  return {};
}

bool TerminalSignals::take_resumed() {
  bool resumed = false;
  char bytes[16];
  while (wake_read_ >= 0 && ::read(wake_read_, bytes, sizeof bytes) > 0) resumed = true;
  return resumed;
}

}  // namespace hexlore
