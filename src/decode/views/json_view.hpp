// The json view of a decoded register: one compact JSON object on one line (JSON Lines) with
// the peripheral, the register, the pair, the register's width, access and reset value, and
// its rows. Numbers that can exceed 2^53 are strings in the form the text views write them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "decode/rows.hpp"
#include "decode/views/view.hpp"

namespace hexlore {

class JsonView {
 public:
  // `for_terminal`: see put_json_string.
  void print(const Located& found, Word value, bool for_terminal, std::string& out);

 private:
  std::vector<Row> rows_;
};

class PresizedWriter;

// The keys a decoded register and a listed register share, from "peripheral" to
// "reset_value"; `value` is written after "address" when given.
void put_register_members(PresizedWriter& out, const Located& found, const Word* value,
                          bool for_terminal);
// The room to make for put_register_members of `found`, with braces to spare; a low figure
// would cost a copy, not an overflow.
std::size_t register_members_bound(const Located& found);

}  // namespace hexlore
