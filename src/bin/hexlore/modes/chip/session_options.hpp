// What every subcommand that talks to a debug server is given: where the server listens, how
// long to wait for each of its answers, and how the session ends.
#pragma once

#include <chrono>

#include "remote/endpoint.hpp"

namespace hexlore {

struct SessionOptions {
  remote::Endpoint remote{"localhost", 3333};
  std::chrono::nanoseconds timeout = std::chrono::seconds(5);
  // The session ends with the target stopped, the connection closed without the detach that
  // lets it run; by default it is detached and runs on.
  bool halt = false;
};

}  // namespace hexlore
