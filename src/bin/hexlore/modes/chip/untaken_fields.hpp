// The fields of a register that a write did not take: of the fields a read-back can judge,
// those that read back other than they were written. A device that drops the write (QEMU
// drops a debugger's writes to its devices), or keeps some bits as they were, shows so here.
//
// A read-back judges the fields that are plain read-write: their register is read-write with
// no read action, the field's own access (where the description gives one) is read-write,
// and no bit of theirs acts on a written 1 (such a bit reads back other than written by
// design). A register without fields is judged whole, as one field.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

struct UntakenField {
  std::string_view name;  // empty: the register without fields, whole
  Word written = 0;       // the field's bits, shifted down to bit 0
  Word read_back = 0;
};

// The judged fields of `reg` whose bits differ between `written` and `read_back`, lowest bits
// first.
std::vector<UntakenField> untaken_fields(const Register& reg, Word written, Word read_back);

// "UART0.CTRL reads back TXEN=0, RXEN=0 after writing 1: the write did not take", for fields
// that are not none.
std::string untaken_message(const Located& found, std::span<const UntakenField> fields);

}  // namespace hexlore
