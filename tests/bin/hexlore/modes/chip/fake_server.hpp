// A stand-in for a debug server that the built binary can reach: it listens on 127.0.0.1 on
// a free port, takes one connection and plays a script against it (server_side.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "remote/server_side.hpp"

namespace hexlore::testing {

class FakeServer {
 public:
  explicit FakeServer(Script script);
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  // Waits for the script to end, if wait() has not.
  ~FakeServer();

  // Waits for the script to end; after it, what the script wrote can be read.
  void wait();

  std::uint16_t port() const { return port_; }
  std::string remote() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace hexlore::testing
