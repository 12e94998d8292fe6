#include "decode/views/json_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

void append_json_string(std::string& out, std::string_view text, bool for_terminal) {
  append_json(out, JsonCursor::string_bound(text),
              [&](JsonCursor& cursor) { cursor.put_string(text, for_terminal); });
}

TEST(JsonString, EscapedAsJsonRequires) {
  struct Case {
    std::string text;
    bool for_terminal;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"CTRL", false, "\"CTRL\""},
      {"", false, "\"\""},
      {"a\"b\\c", false, "\"a\\\"b\\\\c\""},
      {"\b\f\n\r\t", false, "\"\\b\\f\\n\\r\\t\""},
      {"\x01\x1b\x1f", false, "\"\\u0001\\u001b\\u001f\""},
      {"\x7f\u009b\u00e9", false, "\"\x7f\u009b\u00e9\""},  // as it is, for a file
      {"\x7f\u009b\u00e9", true, "\"\\u007f\\u009b\u00e9\""},
      {"\u65e5 ", true, "\"\u65e5 \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    append_json_string(out, c.text, c.for_terminal);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace hexlore
