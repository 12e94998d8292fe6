// What a write came to, shown with the change it made: the value written beside the value the
// register reads back after it, since a write a device drops or changes is otherwise shown as
// a change that did not happen; or the value a dry run would write. The view's record of the
// change is kept as the view makes it, and the outcome added to it: in the json view as keys
// of its object, in the others as a line of its own after the body.
#pragma once

#include <optional>
#include <string>

#include "decode/address_lookup.hpp"
#include "decode/printer.hpp"

namespace hexlore {

struct WriteOutcome {
  Word written = 0;  // or, in a dry run, the value that would be
  // What the register reads back; nothing when it was not read (a dry run, or a register
  // whose read has side effects).
  std::optional<Word> read_back;
  bool dry_run = false;
};

// "written 0x0000007f, reads back 0x00000003", "written 0x0000015a, not read back", or
// "would write 0x00000201".
std::string outcome_line(const WriteOutcome& outcome);

// The outcome added to `record`, the whole of what the view of `format` wrote of the change:
// in json, `"written":"0x0000007f","reads_back":"0x00000003"` (null where nothing was read
// back; `"would_write"` in a dry run) as the last keys of the object; in the table and fields
// views, outcome_line() before the blank line that ends the record.
void add_outcome(std::string& record, Format format, const WriteOutcome& outcome);

}  // namespace hexlore
