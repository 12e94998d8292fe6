// What a memory holds, as the tests compare it: every stretch with its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "decode/input/memory.hpp"

namespace hexlore {

using Bytes = std::vector<std::uint8_t>;
using Contents = std::vector<std::pair<Memory::Address, Bytes>>;

// Every stretch with its bytes; of a stretch longer than `most`, its first `most` bytes.
inline Contents contents_of(const Memory& memory, std::size_t most = 4096) {
  Contents contents;
  for (std::optional<Memory::Stretch> stretch = memory.stretch_from(0); stretch;) {
    Bytes bytes;
    for (Memory::Address at = stretch->first; bytes.size() < most; ++at) {
      bytes.push_back(*memory.byte_at(at));
      if (at == stretch->last) break;
    }
    contents.emplace_back(stretch->first, bytes);
    stretch = stretch->last == ~Memory::Address{0} ? std::nullopt
                                                   : memory.stretch_from(stretch->last + 1);
  }
  return contents;
}

}  // namespace hexlore
