/*
 * Writes numbers below ten in decimal and others in hexadecimal: 9 gives "9", 10 gives "0xa".
 */
#include "modes/chip/field_number.hpp"

#include "decode/text/number_text.hpp"

namespace hexlore {

std::string field_number(Word value) {
  return std::string(value < 10 ? NumberText::decimal(value).view()
                                : NumberText::short_hex(value).view());
}

}  // namespace hexlore
