// The TCP connection to a debug server, as the client's transport: connected within the
// deadline, to the first of the host's addresses that takes it, with TCP_NODELAY (the
// protocol's packets are small and each waits for the other side's answer, so the kernel's
// coalescing would cost about 40 ms every time).
#pragma once

#include <memory>

#include "remote/deadline.hpp"
#include "remote/endpoint.hpp"
#include "remote/transport.hpp"

namespace hexlore::remote {

// "Cannot connect to localhost:3333: Connection refused (os error 111)" and the like.
Result<std::unique_ptr<Transport>> connect_tcp(const Endpoint& server, const Deadline& deadline);

}  // namespace hexlore::remote
