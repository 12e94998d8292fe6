#include "decode/views/presized_writer.hpp"

namespace hexlore {

PresizedWriter::Room PresizedWriter::grow(std::string& out, std::size_t at, std::size_t bytes) {
  // The room is the end of a string that may hold much before it (the whole buffer of the
  // output): it grows by the piece and a step more, not by the string's size, so that a
  // piece past the estimate does not zero a copy of the buffer. The string's own growth
  // keeps the copies few.
  constexpr std::size_t kStep = 256;
  const std::size_t room = at + bytes + kStep;
  out.resize(room + kSlack);
  return Room{out.data() + at, out.data() + room};
}

}  // namespace hexlore
