/*
 * Runs escaping over texts with and without control characters, then checks that a ControlEscaper
 * passes text through when off and hands out lasting texts when on.
 */
#include "decode/views/control_escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

TEST(ControlEscape, ControlCharactersBecomeVisible) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CTRL", "CTRL"},
      {"", ""},
      {"\x1b[31mRED", "\\x1b[31mRED"},
      {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
      {"\x7f", "\\x7f"},
      {"\u009b2J", "\\x9b2J"},  // C1 CSI, two bytes of UTF-8
      {"\u0080\u009f", "\\x80\\x9f"},
      {"\u00a0\u00e9\u65e5", "\u00a0\u00e9\u65e5"},  // above the C1 range: unchanged
      {"x\x01", "x\\x01"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::string out;
    append_escaped_controls(out, text);
    EXPECT_EQ(out, expected);
    // A text counts as having controls exactly when escaping changes it, so the expected text also
    // gives this answer: false for the accented letter, true for the tab.
    EXPECT_EQ(has_control_characters(text), text != expected);
  }
}

TEST(ControlEscaper, OnlyWhenOnAndTheEscapedTextsStayValid) {
  ControlEscaper off(false);
  EXPECT_EQ(off("\x1b"), "\x1b");

  ControlEscaper on(true);
  const std::string_view plain = "PLAIN";
  EXPECT_EQ(on(plain).data(), plain.data()) << "a text without controls is not copied";
  std::vector<std::string_view> escaped;
  // All hundred views are taken before the first is compared, so storage that moved or reused
  // earlier texts would show up here.
  for (int i = 0; i < 100; ++i) escaped.push_back(on("\x1b"));
  for (const std::string_view text : escaped) EXPECT_EQ(text, "\\x1b");
}

}  // namespace
}  // namespace hexlore
