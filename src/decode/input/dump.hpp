// A whole dump read into memory (or, for a file of pairs or of hexlore's own records, into
// register values), in the form given or the one its text shows; and the register values that
// the memory holds for a description, in address order. What the reading passed over, or could not
// tell from the text, comes back as notes for standard error, written as of one dump ("the dump").
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/input/dump_forms.hpp"
#include "decode/input/memory.hpp"

namespace hexlore {

struct DumpOptions {
  std::optional<DumpForm> form = std::nullopt;  // absent: chosen by the text
  // Added to the offsets of the forms that hold them (DumpFormEntry::takes_base); binary
  // needs it. A form that shows a debugger's addresses refuses it, unless `base_if_taken`.
  std::optional<Word> base = std::nullopt;
  Endian endian = Endian::Little;
  // Lines that fit no form are passed over and counted instead of failing the read.
  bool ignore_misfits = false;
  // Whether a form of a debugger's addresses keeps them and leaves the base unused, as a
  // --base given for two dumps at once moves only the one that holds offsets.
  bool base_if_taken = false;
  // How a refusal names the option the base came from.
  std::string_view base_option = "--base";
};

struct Dump {
  DumpForm form = DumpForm::Pairs;
  Memory memory;
  std::vector<AddrVal> pairs;  // of a form that holds values, as read
  bool based = false;          // the base was added to its offsets
  std::vector<std::string> notes;
};

// Reads `text` whole. Every error names the dump as `name` does: "Reading before.txt failed
// on line 2: ':10000000…': the checksum of this record is 0x4c, its last byte says 0x00", or
// "before.bin: A binary dump needs --base, the address of its first byte".
Result<Dump> read_dump(std::string_view text, const DumpOptions& options, std::string_view name);

struct DumpValues {
  std::vector<AddrVal> values;
  std::vector<std::string> notes;  // the registers only partly in the dump
};

// The value of every register of `peripherals` that lies wholly in the dump, in address
// order, as decode finds them: the register at each address is the one the lookup gives,
// and its bytes are put together in the order of `endian`. Of values, the last one at an
// address wins. Fails with "before.bin: No register lies in the dump (0x20000000 to
// 0x200000ff)".
Result<DumpValues> register_values(const Dump& dump, std::span<const Peripheral> peripherals,
                                   Endian endian, std::string_view name);

}  // namespace hexlore
