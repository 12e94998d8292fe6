// Strict UTF-8: the forms the standard allows and nothing else.
#include "description/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace silkmap::parsers {
namespace {

TEST(IsValidUtf8, StrictForms) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"plain ASCII, longer than one word of eight bytes\n", true},
      {"\xc2\x80 \xdf\xbf", true},
      {"\xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf", true},
      {"\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", true},
      {"0123456789abcdef\xe6\xb8\xa9\xe5\xba\xa6"
       "0123456789abcdef",
       true},
      {"\x80", false},      // a continuation without a lead
      {"\xc0\xa0", false},  // overlong forms
      {"\xc1\xbf", false},
      {"\xe0\x9f\xbf", false},
      {"\xf0\x8f\xbf\xbf", false},
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xff", false},
      {"\xc2 ", false},  // a continuation missing
      {"\xe2\x80 ", false},
      {"0123456789abcdef\xe2\x80", false},  // cut short by the end of the text
      {"0123456789abcdef\xf0\x90\x80", false},
      {"0123456789abcdef\xc2", false},
      {"01234567\x80", false},  // just after an ASCII word
      {"0123456\x80"
       "01234567",
       false},  // inside the last byte of a word
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(is_valid_utf8(text), valid);
  }
}

}  // namespace
}  // namespace silkmap::parsers
