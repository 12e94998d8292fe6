#include "description/text/control_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace silkmap::parsers {
namespace {

struct Case {
  std::string text;
  std::string name;     // as a name is shown: every control escaped
  std::string message;  // as an error or log message is shown: TAB and LF kept
};

TEST(ControlText, ControlCharactersBecomeVisible) {
  const std::vector<Case> cases = {
      {"CTRL", "CTRL", "CTRL"},
      {"", "", ""},
      {"\x1b[31mRED", "\\x1b[31mRED", "\\x1b[31mRED"},
      {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd", "a\tb\nc\\x0dd"},
      {"\x7f", "\\x7f", "\\x7f"},
      {"\u009b2J", "\\x9b2J", "\\x9b2J"},  // C1 CSI, two bytes of UTF-8
      {"\u0080\u009f", "\\x80\\x9f", "\\x80\\x9f"},
      {"\u0089\u008a", "\\x89\\x8a", "\\x89\\x8a"},  // C1 codes that end as TAB and LF do
      {"\u00a0\u00e9\u65e5", "\u00a0\u00e9\u65e5", "\u00a0\u00e9\u65e5"},  // above C1
      {"x\x01", "x\\x01", "x\\x01"},
      {"\xc2", "\xc2", "\xc2"},  // a lead byte at the end starts nothing
      {"Parsing failed on line 0: '\x1b]0;owned\x07\x1b[2J'\n",
       "Parsing failed on line 0: '\\x1b]0;owned\\x07\\x1b[2J'\\x0a",
       "Parsing failed on line 0: '\\x1b]0;owned\\x07\\x1b[2J'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string name;
    append_escaped_controls(name, c.text);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(has_control_characters(c.text), c.text != c.name);
    std::string message = "kept:";
    append_escaped_message(message, c.text);
    EXPECT_EQ(message, "kept:" + c.message) << "appends, after what was there";
  }
}

}  // namespace
}  // namespace silkmap::parsers
