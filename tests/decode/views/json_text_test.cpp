#include "decode/views/json_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

void append_json_string(std::string& out, std::string_view text, bool for_terminal,
                        std::size_t room) {
  PresizedWriter writer(out, room);
  put_json_string(writer, text, for_terminal);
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
    append_json_string(out, c.text, c.for_terminal, json_string_room(c.text));
    EXPECT_EQ(out, c.expected);
  }
}

// The room made for a string is only an estimate: escapes that run past a room of none
// still come out whole.
TEST(JsonString, LongerThanItsRoom) {
  std::string text;
  std::string expected = "\"";
  for (int i = 0; i < 200; ++i) {
    text += "\x1b\n\u009b";
    expected += "\\u001b\\n\\u009b";
  }
  expected += '"';
  std::string out = "[";
  append_json_string(out, text, true, 0);
  EXPECT_EQ(out, "[" + expected);
}

// A member is its key and the string as put_json_string writes it, whether the text goes in
// whole with the key or needs escapes, and whatever room was made for it.
TEST(JsonString, MemberIsItsKeyAndTheEscapedString) {
  struct Case {
    std::string text;
    bool for_terminal;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"CTRL", false, ",\"name\":\"CTRL\""},
      {"", false, ",\"name\":\"\""},
      {std::string(100, 'x'), false, ",\"name\":\"" + std::string(100, 'x') + "\""},
      {"a\nb", false, ",\"name\":\"a\\nb\""},
      {"\u009b", false, ",\"name\":\"\u009b\""},
      {"\u009b", true, ",\"name\":\"\\u009b\""},
      {"\x7f", true, ",\"name\":\"\\u007f\""},
  };
  for (const Case& c : cases) {
    for (const std::size_t room : {std::size_t{0}, 8 + json_string_room(c.text)}) {
      SCOPED_TRACE(c.text + " in " + std::to_string(room));
      std::string out = "{";
      {
        PresizedWriter writer(out, room);
        put_json_member(writer, ",\"name\":", c.text, c.for_terminal);
      }
      EXPECT_EQ(out, "{" + c.expected);
    }
  }
}

}  // namespace
}  // namespace hexlore
