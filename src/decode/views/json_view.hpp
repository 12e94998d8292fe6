// The json view of a decoded register: one compact JSON object on one line (JSON Lines) with
// the peripheral, the register, the pair, the register's width, access and reset value, and
// its rows. Numbers that can exceed 2^53 are strings in the form the text views write them.
// With two values the object has "before" and "after" too (null for a missing one), and each
// changed row its "before" and, a field's, its "meaning_before". An event of a trace starts
// with its "time" (a number of seconds, when the log has one), "op" ("read" or "write") and
// "size" in bytes; a register of a trace's summary with its "reads" and "writes".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "decode/layout.hpp"
#include "decode/printer.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/paired_rows.hpp"
#include "decode/views/presized_writer.hpp"
#include "description/descriptions.hpp"

namespace hexlore {

class JsonView final : public View {
 public:
  // Texts are escaped for a terminal (put_json_string) when the styling escapes controls.
  // With the page's descriptions, the register and its field rows carry a "description"
  // where they have one.
  Result<void> print(const Located& found, Word value, Page& page) override;
  Result<void> print(const Located& found, const Change& change, Page& page) override;

 private:
  std::vector<BitSpan> rows_;
  PairedRows paired_;
};

// The keys a decoded register and a listed register share, from "peripheral" to
// "reset_value", then "description" when `descriptions` has the register's; `value` is
// written after "address" when given.
void put_register_members(PresizedWriter& out, const Located& found, const Word* value,
                          bool for_terminal,
                          const silkmap::parsers::Descriptions* descriptions = nullptr);
// The keys of one row, from "kind" to "meaning" (and "description" with `descriptions`),
// without the braces around them.
void put_row_members(PresizedWriter& out, const BitSpan& row, bool for_terminal,
                     const silkmap::parsers::Descriptions* descriptions = nullptr);
// The key "access" of a field row whose field has one (an SVD field's own or its register's);
// nothing for the other rows.
void put_row_access(PresizedWriter& out, const Register& reg, const BitSpan& row);
// The room to make for a row in braces and the comma after it.
std::size_t row_bound(const BitSpan& row,
                      const silkmap::parsers::Descriptions* descriptions = nullptr);
// A number of the text views in quotes.
void put_hex_string(PresizedWriter& out, NumberText text);
// The room to make for put_register_members of `found`, with braces to spare; a low figure
// would cost a copy, not an overflow.
std::size_t register_members_bound(const Located& found,
                                   const silkmap::parsers::Descriptions* descriptions = nullptr);

}  // namespace hexlore
