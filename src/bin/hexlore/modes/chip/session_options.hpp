// What every subcommand that talks to a debug server is given: where the server listens, and
// how long to wait for each of its answers.
#pragma once

#include <chrono>

#include "remote/endpoint.hpp"

namespace hexlore {

struct SessionOptions {
  remote::Endpoint remote{"localhost", 3333};
  std::chrono::nanoseconds timeout = std::chrono::seconds(5);
};

}  // namespace hexlore
