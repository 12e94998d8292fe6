#include "decode/views/presized_writer.hpp"

#include <algorithm>

namespace hexlore {

PresizedWriter::Room PresizedWriter::grow(std::string& out, std::size_t at, std::size_t bytes) {
  // Doubling keeps a run of pieces past a low estimate to a few copies in all.
  const std::size_t room = std::max(2 * (out.size() - kSlack), at + bytes);
  out.resize(room + kSlack);
  return Room{out.data() + at, out.data() + room};
}

}  // namespace hexlore
