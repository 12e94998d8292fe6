// The byte stream the client speaks the protocol over: a TCP connection to a debug server
// today, a serial line to a probe that speaks the same protocol tomorrow, one end of an
// in-process pair in the client's tests. It moves bytes and knows nothing of packets.
#pragma once

#include <cstddef>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "remote/deadline.hpp"

namespace hexlore::remote {

using silkmap::parsers::Result;

class Transport {
 public:
  Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  virtual ~Transport() = default;

  // All of `bytes`, or an error: the other end has gone, or the deadline ended a wait for
  // room to send.
  virtual Result<void> send(std::string_view bytes, const Deadline& deadline) = 0;

  // At least one byte into `into`, or an error: the deadline has ended (looked at before
  // anything is received, so that a server that never stops sending cannot put it off), the
  // other end closed the connection ("the server closed the connection").
  virtual Result<std::size_t> receive(char* into, std::size_t capacity,
                                      const Deadline& deadline) = 0;

  // Ends the connection; later sends and receives fail.
  virtual void close() = 0;
};

}  // namespace hexlore::remote
