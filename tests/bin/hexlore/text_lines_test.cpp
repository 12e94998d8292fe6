// The text of a file of pairs: strict UTF-8, where lines end, and which lines are blank.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text_lines.hpp"

namespace hexlore {
namespace {

std::vector<std::string> cut(const std::string& text) {
  std::vector<std::string> lines;
  LineCutter cutter(text);
  for (auto line = cutter.next(); line; line = cutter.next()) lines.emplace_back(*line);
  return lines;
}

TEST(LineCutter, Lines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\rb\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"a\r\r\n", {"a\r"}},
      {"\r", {"\r"}},
      {"a\n\nb\n \n", {"a", "", "b", " "}},
      {"a\n\r", {"a", "\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(cut(c.text), c.lines);
  }
}

TEST(IsBlank, WhiteSpaceOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {" ", true},
      {"\t", true},
      {"\r", true},
      {" \t\v\f\r ", true},
      {"\xc2\xa0\xe3\x80\x80\xe2\x80\xa8", true},
      {"\xe2\x80\x8b", false},  // U+200B is not white space
      {" 1 ", false},
      {"\t,", false},
  };
  for (const auto& [line, blank] : cases) {
    SCOPED_TRACE(testing::PrintToString(line));
    EXPECT_EQ(is_blank(line), blank);
  }
}

TEST(IsValidUtf8, StrictForms) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"plain ASCII, longer than one word of eight bytes\n", true},
      {"\xc2\x80 \xdf\xbf", true},
      {"\xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf", true},
      {"\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", true},
      {"0123456789abcdef\xe6\xb8\xa9\xe5\xba\xa6" "0123456789abcdef", true},
      {"\x80", false},                       // a continuation without a lead
      {"\xc0\xa0", false},                   // overlong forms
      {"\xc1\xbf", false},
      {"\xe0\x9f\xbf", false},
      {"\xf0\x8f\xbf\xbf", false},
      {"\xed\xa0\x80", false},               // a surrogate
      {"\xf4\x90\x80\x80", false},           // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xff", false},
      {"\xc2 ", false},                      // a continuation missing
      {"\xe2\x80 ", false},
      {"0123456789abcdef\xe2\x80", false},   // cut short by the end of the text
      {"0123456789abcdef\xf0\x90\x80", false},
      {"0123456789abcdef\xc2", false},
      {"01234567\x80", false},               // just after an ASCII word
      {"0123456\x80" "01234567", false},     // inside the last byte of a word
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(is_valid_utf8(text), valid);
  }
}

}  // namespace
}  // namespace hexlore
