// A whole dump read into memory (or, for a file of pairs, into register values), in the
// form given or the one its first line shows; and the register values that the memory
// holds for a description, in address order.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/input/dump_forms.hpp"
#include "decode/input/memory.hpp"

namespace hexlore {

struct DumpOptions {
  std::optional<DumpForm> form;  // absent: detected
  std::optional<Word> base;      // added to every address; binary needs it
  Endian endian = Endian::Little;
};

struct Dump {
  DumpForm form = DumpForm::Pairs;
  Memory memory;
  std::vector<AddrVal> pairs;  // of the pairs form, as read
};

// Reads `text` whole. `name` is how an error speaks of it: "Reading the dump failed on line
// 2: ':10000000…': the checksum of this record is 0x4c, its last byte says 0x00".
Result<Dump> read_dump(std::string_view text, const DumpOptions& options, std::string_view name);

// The value of every register of `peripherals` that lies wholly in the dump, in address
// order, as decode finds them: the register at each address is the one the lookup gives,
// and its bytes are put together in the order of `endian`. Of pairs, the last one at an
// address wins. Fails with "No register lies in the dump (0x20000000 to 0x200000ff)".
Result<std::vector<AddrVal>> register_values(const Dump& dump,
                                             std::span<const Peripheral> peripherals,
                                             Endian endian);

}  // namespace hexlore
