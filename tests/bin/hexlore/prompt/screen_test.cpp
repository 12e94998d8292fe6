// What the prompt draws beside the line itself: the search status under it, and lists.
#include "prompt/screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace hexlore {
namespace {

LineEditor typed(const History& history, const std::string& keys) {
  LineEditor editor(&history, {});
  KeyDecoder decoder;
  for (const char byte : keys) {
    if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) editor.apply(*key);
  }
  return editor;
}

// The status goes on the line below; the cursor comes back to the match, and erasing from
// the prompt's first line takes the status away too.
TEST(PromptScreen, DrawsTheSearchUnderTheLineAndComesBackToTheCursor) {
  const History history({"40001000 a5", "zz 1"});
  PromptScreen screen("m", false);
  std::string out;
  screen.draw(out,
              typed(history,
                    "\x12"
                    "a5"),
              80);
  EXPECT_EQ(out, "? m › 40001000 a5\r\n(reverse-i-search)'a5'\x1b[1A\r\x1b[15C");
  out.clear();
  screen.erase(out);
  EXPECT_EQ(out, "\r\x1b[J");
  // Once the search is over the line is drawn as ever, with no line under it.
  out.clear();
  screen.draw(out,
              typed(history,
                    "\x12"
                    "a5\x05"),
              80);
  EXPECT_EQ(out, "\r\x1b[J? m › 40001000 a5");
}

TEST(PromptScreen, ListsUnderThePromptAndDrawsItAfresh) {
  const History history;
  PromptScreen screen("m", false);
  std::string out;
  screen.draw(out, typed(history, "TIM"), 80);
  out.clear();
  screen.list_below(out, {"TIMER0.CTRL", "TIMER1.CTRL"}, 80, 24);
  screen.draw(out, typed(history, "TIM"), 80);
  EXPECT_EQ(out, "\r\nTIMER0.CTRL  TIMER1.CTRL\r\n? m › TIM");
}

// Names and lines may hold control characters (a description's register names, say): the
// screen shows them as "\x1b" in the line, the list and the finished line, and puts the cursor
// where the editor has it among the shown characters. Told not to escape, it writes them as
// they are.
TEST(PromptScreen, ShowsControlCharactersInsteadOfSendingThem) {
  const std::vector<std::string> names = {"T\x1b[2J", "T\x1b]0;x\x07"};
  LineEditor editor(nullptr, Completer{[&](std::string_view) { return names; }, " "});
  KeyDecoder decoder;
  const auto type = [&](const std::string& keys) {
    for (const char byte : keys) {
      if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) editor.apply(*key);
    }
  };
  struct Case {
    std::string keys;
    std::string drawn;
  };
  const std::vector<Case> cases = {
      {"T\t", "? m › T\\x1b"},  // the common start of the two ends in the ESC
      {"\x1b[D", "\r\x1b[J? m › T\\x1b\r\x1b[7C"},
      {"\x1b[C[2", "\r\x1b[J? m › T\\x1b[2"},
      {"\x01\x1b[C\x1b[C", "\r\x1b[J? m › T\\x1b[2\r\x1b[11C"},
  };
  PromptScreen screen("m", false);
  for (const Case& c : cases) {
    type(c.keys);
    std::string out;
    screen.draw(out, editor, 80);
    EXPECT_EQ(out, c.drawn) << ::testing::PrintToString(c.keys);
  }
  std::string out;
  screen.list_below(out, names, 80, 24);
  EXPECT_EQ(out, "\r\nT\\x1b[2J       T\\x1b]0;x\\x07\r\n");
  out.clear();
  screen.finish(out, "T\x1b[2J 1");
  EXPECT_EQ(out, "✔ m · T\\x1b[2J 1\n");

  // Raw, the terminal obeys them; where its cursor goes is then its own affair.
  PromptScreen raw("m\x07", false, false);
  out.clear();
  raw.draw(out, editor, 80);
  raw.finish(out, "T\x1b[2J 1");
  EXPECT_EQ(out, "? m\x07 › T\x1b[2\r\x1b[7C✔ m\x07 · T\x1b[2J 1\n");
}

}  // namespace
}  // namespace hexlore
