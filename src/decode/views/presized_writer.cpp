#include "decode/views/presized_writer.hpp"

#include <algorithm>

namespace hexlore {

PresizedWriter::PresizedWriter(std::string& out, std::size_t estimate) : out_(out) {
  const std::size_t start = out.size();
  out.resize(start + estimate + kSlack);
  at_ = out.data() + start;
  end_ = at_ + estimate;
}

void PresizedWriter::grow(std::size_t bytes) {
  const std::size_t at = offset();
  const std::size_t room = static_cast<std::size_t>(end_ - out_.data());
  // Doubling keeps a run of pieces past a low estimate to a few copies in all.
  const std::size_t grown = std::max(2 * room, at + bytes);
  out_.resize(grown + kSlack);
  at_ = out_.data() + at;
  end_ = out_.data() + grown;
}

}  // namespace hexlore
