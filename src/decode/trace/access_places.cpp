#include "decode/trace/access_places.hpp"

#include "decode/word/register_word.hpp"

namespace hexlore {

const Located* AccessPlaces::holder(Word address, std::uint32_t& offset) const {
  // Most accesses are of a register's address; a narrower one inside a register finds it a
  // few bytes below. A value holds at most eight bytes of a register, so no further.
  for (std::uint32_t back = 0; back < kWordBytes && back <= address; ++back) {
    const Located* found = index_.located_at(address - back);
    if (found == nullptr) continue;
    if (register_byte_size(found->reg->width) <= back) return nullptr;
    offset = back;
    return found;
  }
  return nullptr;
}

Place AccessPlaces::place(Word address, std::uint32_t size) const {
  std::uint32_t offset = 0;
  const Located* found = holder(address, offset);
  if (found == nullptr) return Place{};
  const std::size_t bytes = register_byte_size(found->reg->width);
  const std::size_t held = bytes < kWordBytes ? bytes : kWordBytes;
  if (size == 0) size = static_cast<std::uint32_t>(held - offset);
  if (offset + size > held) return Place{Landing::AcrossRegisters, {}, 0, 0};
  return Place{Landing::InRegister, *found, offset, size};
}

}  // namespace hexlore
