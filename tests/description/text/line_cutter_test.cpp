// Where lines end: at LF or CR LF, a lone CR kept inside the line.
#include "description/text/line_cutter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace silkmap::parsers {
namespace {

std::vector<std::string> cut(const std::string& text) {
  std::vector<std::string> lines;
  LineCutter cutter(text);
  // An empty line is still a line: the loop ends when next() has nothing to give, not at an empty
  // text, so \n\n gives two entries.
  for (auto line = cutter.next(); line; line = cutter.next()) lines.emplace_back(*line);
  return lines;
}

TEST(LineCutter, Lines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A final line end adds no empty line after it: a\n is one line. Of a\r\r\n just the CR touching
  // the LF is dropped, so a\r remains.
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

}  // namespace
}  // namespace silkmap::parsers
