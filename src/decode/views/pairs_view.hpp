// The pairs view of a decoded register: "0x40004008 0x00000003", its address and value as the
// header line writes them and nothing else, the very line that parse and a dump of pairs read
// back; so its output is a snapshot of what it showed. With two values the line gives the
// after value, and a register the after side lacks has no line, so that the output of a
// diff, a watch or a write is again a snapshot: of the after side. Never coloured.
#pragma once

#include "decode/printer.hpp"

namespace hexlore {

class PairsView final : public View {
 public:
  Result<void> print(const Located& found, Word value, Page& page) override;
  Result<void> print(const Located& found, const Change& change, Page& page) override;
};

}  // namespace hexlore
