#include "remote/receive_buffer.hpp"

namespace hexlore::remote {

Scan ReceiveBuffer::next(std::size_t longest) {
  const Scan found = scan(pending(), searched_, longest);
  if (found.kind == Scan::Kind::Incomplete) searched_ = found.searched;
  return found;
}

void ReceiveBuffer::take(std::size_t count) {
  front_ += count;
  searched_ = 0;
  if (front_ == bytes_.size()) {
    bytes_.clear();
    front_ = 0;
  }
}

void ReceiveBuffer::append(std::string_view bytes) {
  // The bytes taken go before more come, so that the buffer holds no more than one packet
  // and the piece that completes it.
  if (front_ > 0) {
    bytes_.erase(0, front_);
    front_ = 0;
  }
  bytes_.append(bytes);
}

}  // namespace hexlore::remote
