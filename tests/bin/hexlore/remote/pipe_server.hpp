// A debug server at the other end of an in-process socket pair: the client's end is handed
// to the client as its transport, the server's end plays a script on a thread of its own.
#pragma once

#include <memory>
#include <thread>

#include "remote/transport.hpp"
#include "server_side.hpp"

namespace hexlore::testing {

class PipeServer {
 public:
  explicit PipeServer(Script script);
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  // Waits for the script to end, if wait() has not.
  ~PipeServer();

  // The client's end of the pair; there is one, for the first call.
  std::unique_ptr<remote::Transport> transport();

  // Waits for the script to end; after it, what the script wrote can be read.
  void wait();

 private:
  std::unique_ptr<remote::Transport> client_end_;
  std::thread thread_;
};

}  // namespace hexlore::testing
