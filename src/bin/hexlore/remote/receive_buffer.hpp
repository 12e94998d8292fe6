// The bytes received from the server and not yet taken, and how far the search for the end
// of the packet at their front has got: a packet that arrives in many small pieces is
// searched once, not again from its start after each piece, and the frames taken from the
// front of a large piece are not moved out one by one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "remote/packet.hpp"

namespace hexlore::remote {

class ReceiveBuffer {
 public:
  // What the front holds; a packet whose body is longer than `longest` is TooLong as soon
  // as that many of its bytes have come without its end.
  Scan next(std::size_t longest);

  // The `count` bytes at the front are done with: those of the frame next() gave.
  void take(std::size_t count);

  void append(std::string_view bytes);

  // The bytes not yet taken.
  std::string_view pending() const { return std::string_view(bytes_).substr(front_); }

 private:
  std::string bytes_;
  std::size_t front_ = 0;     // where the bytes not yet taken start
  std::size_t searched_ = 0;  // of the front's packet, as Scan::searched
};

}  // namespace hexlore::remote
