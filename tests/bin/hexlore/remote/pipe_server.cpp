/*
 * Starts the script on the server's end of a socket pair and keeps the client's end until
 * transport() gives it away.
 */
#include "pipe_server.hpp"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <utility>

#include "remote/socket_transport.hpp"

namespace hexlore::testing {

PipeServer::PipeServer(Script script) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    ADD_FAILURE() << "cannot make a socket pair";
    return;
  }
  client_end_ = std::make_unique<remote::SocketTransport>(ends[0]);
  thread_ = play([server_end = ends[1]] { return server_end; }, std::move(script));
}

std::unique_ptr<remote::Transport> PipeServer::transport() {
  return std::move(client_end_);
}

void PipeServer::wait() {
  if (thread_.joinable()) thread_.join();
}

PipeServer::~PipeServer() {
  // If nobody took the client's end, closing it here lets a script that waits for the client
  // finish; otherwise the join could hang.
  client_end_.reset();
  wait();
}

}  // namespace hexlore::testing
