// One register access of a log, as a reader of a trace form makes it of a line: a read or a
// write of some bytes at an address, the value they carried and, when the log gives one, the
// time. The time points into the line it was read from.
#pragma once

#include <cstdint>
#include <string_view>

#include "decode/word/register_word.hpp"

namespace hexlore {

struct TraceAccess {
  Word address = 0;
  Word value = 0;
  std::uint32_t size = 0;  // in bytes; 0: the log does not say, the register's bytes
  bool write = false;
  std::string_view time;  // seconds as the log writes them; empty: none
};

}  // namespace hexlore
