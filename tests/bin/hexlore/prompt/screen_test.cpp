// What the prompt draws beside the line itself: the search status under it, and lists.
#include "prompt/screen.hpp"

#include <gtest/gtest.h>

#include <string>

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
  screen.list_below(out, {"TIMER0.CTRL  TIMER1.CTRL"});
  screen.draw(out, typed(history, "TIM"), 80);
  EXPECT_EQ(out, "\r\nTIMER0.CTRL  TIMER1.CTRL\r\n? m › TIM");
}

}  // namespace
}  // namespace hexlore
