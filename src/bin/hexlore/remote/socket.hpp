// The TCP connection to a debug server: connected within the timeout, with TCP_NODELAY (the
// protocol's packets are small and each waits for the other side's answer, so the kernel's
// coalescing would cost about 40 ms every time), and every wait on it bounded by a deadline.
// A wait also ends early, with an error, once the stop flag the tool hands over is set (by a
// signal handler: the signal interrupts the wait).
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "remote/endpoint.hpp"

namespace hexlore::remote {

using Clock = std::chrono::steady_clock;
using silkmap::parsers::Result;

class Socket {
 public:
  Socket() = default;
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  // "Cannot connect to localhost:3333: Connection refused (os error 111)" and the like.
  static Result<Socket> connect(const Endpoint& server, Clock::duration timeout,
                                const volatile std::sig_atomic_t* stop);

  Result<void> send(std::string_view bytes, Clock::time_point deadline);

  // At least one byte into `into`, or an error: the deadline passed, the server closed the
  // connection, the stop flag was set.
  Result<std::size_t> receive(char* into, std::size_t capacity, Clock::time_point deadline);

  // Whether the stop flag has been set.
  bool stopped() const { return stop_ != nullptr && *stop_ != 0; }

  // What later waits look at; nullptr: nothing but the deadline ends them.
  void watch_stop(const volatile std::sig_atomic_t* stop) { stop_ = stop; }

 private:
  Socket(int fd, Clock::duration timeout, const volatile std::sig_atomic_t* stop)
      : fd_(fd), timeout_(timeout), stop_(stop) {}
  // Waits until the socket is ready for `events`.
  Result<void> wait(short events, Clock::time_point deadline);

  int fd_ = -1;
  Clock::duration timeout_{};  // for the message of a wait that ran out
  const volatile std::sig_atomic_t* stop_ = nullptr;
};

}  // namespace hexlore::remote
