// Tab completion of the first word, and the list of candidates under the prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prompt/line_editor.hpp"
#include "prompt/screen.hpp"

namespace hexlore {
namespace {

using Names = std::vector<std::string>;

const Names kNames = {"BAUD",        "SPI0.CTRL",  "TIMER0.COUNT", "TIMER0.CTRL",
                      "TIMER1.CTRL", "UART0.BAUD", "UART0.CTRL"};

Names starting_with(std::string_view start) {
  Names found;
  for (const std::string& name : kNames) {
    if (name.starts_with(start)) found.push_back(name);
  }
  return found;
}

struct TabCase {
  std::string keys;
  std::string text;
  std::size_t cursor;
  EditOutcome last;
};

// Feeds `keys` to `editor`, giving the outcome of the last key.
EditOutcome type(LineEditor& editor, const std::string& keys) {
  KeyDecoder decoder;
  EditOutcome last = EditOutcome::Unchanged;
  for (const char byte : keys) {
    if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) last = editor.apply(*key);
  }
  return last;
}

TEST(Completion, CompletesTheFirstWord) {
  const std::string left = "\x1b[D";
  const std::vector<TabCase> cases = {
      {"UART0.C\t", "UART0.CTRL ", 11, EditOutcome::Changed},  // one: whole, and a blank
      {"B\t", "BAUD ", 5, EditOutcome::Changed},
      {"UART0.C\t 1f", "UART0.CTRL  1f", 14, EditOutcome::Changed},
      {"T\t", "TIMER", 5, EditOutcome::Changed},  // several: their common start
      {"TIMER0.C\t", "TIMER0.C", 8, EditOutcome::Unchanged},
      {"TIMER0.C\t\t", "TIMER0.C", 8, EditOutcome::List},
      {"T\t\t", "TIMER", 5, EditOutcome::List},
      {"T\ta\t", "TIMERa", 6, EditOutcome::Unchanged},  // a second Tab only right after one
      {"X\t\t", "X", 1, EditOutcome::Unchanged},        // none
      {"\t", "", 0, EditOutcome::Unchanged},            // all of them share no start
      // Only the first word, and only at its end.
      {"40001000 U\t", "40001000 U", 10, EditOutcome::Unchanged},
      {"UART0 1" + left + left + "\t", "UART0. 1", 6, EditOutcome::Changed},
      {"UART0.Cx" + left + "\t", "UART0.Cx", 7, EditOutcome::Unchanged},
      {"UART0.C 5" + left + left + "\t", "UART0.CTRL  5", 11, EditOutcome::Changed},
  };
  for (const TabCase& c : cases) {
    LineEditor editor(nullptr, Completer{starting_with, " ,:/"});
    const EditOutcome last = type(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(editor.cursor(), c.cursor) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(last, c.last) << ::testing::PrintToString(c.keys);
    if (last == EditOutcome::List) {
      EXPECT_EQ(editor.candidates(), starting_with(editor.text()));
    }
  }
}

// Where the first word ends is the caller's to say: the same keys complete or not by it.
TEST(Completion, AWordEndsWhereTheCallerSays) {
  const std::string left = "\x1b[D";
  struct Case {
    std::string word_ends;
    std::string keys;
    std::string text;
  };
  const std::vector<Case> cases = {
      {" ,", "B," + left + "\t", "BAUD ,"},  // the comma ends the word
      {" ", "B," + left + "\t", "B,"},       // here it is in the word, which goes on
      {" ", "x=U\t", "x=U"},                 // not the first word
      {"=", "x=U\t", "x=U"},                 // not the first word either
      {"=", "UART0.C=1" + left + left + "\t", "UART0.CTRL =1"},
      {"", "UART0.C 1" + left + left + "\t", "UART0.C 1"},  // nothing ends it before the end
  };
  for (const Case& c : cases) {
    LineEditor editor(nullptr, Completer{starting_with, c.word_ends});
    type(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text)
        << ::testing::PrintToString(c.keys) << " ending at '" << c.word_ends << "'";
  }
}

// A caller that offers words for later ones gets the line before the word, and the word is
// replaced where it stands; a candidate that ends in a word end takes no blank after it.
TEST(Completion, CompletesALaterWordWithWhatTheLineBeforeItOffers) {
  const std::string left = "\x1b[D";
  std::vector<std::string> asked;
  const auto later = [&asked](std::string_view before, std::string_view start) {
    asked.emplace_back(before);
    if (before.starts_with("write ") && before.size() > 6) {
      Names fields;
      for (const std::string field : {"RXEN=", "TXEN=", "TXIRQ="}) {
        if (field.starts_with(start)) fields.push_back(field);
      }
      return fields;
    }
    return starting_with(start);
  };
  struct Case {
    std::string keys;
    std::string text;
    std::size_t cursor;
    std::string before;  // what the caller was handed last
  };
  const std::vector<Case> cases = {
      {"read U\t", "read UART0.", 11, "read "},
      {"read UART0.B\t", "read UART0.BAUD ", 16, "read "},
      {"read SPI0.CTRL  T\t", "read SPI0.CTRL  TIMER", 21, "read SPI0.CTRL  "},
      {"write UART0.CTRL R\t", "write UART0.CTRL RXEN=", 22, "write UART0.CTRL "},
      {"write UART0.CTRL TXI\t", "write UART0.CTRL TXIRQ=", 23, "write UART0.CTRL "},
      // In the middle of the line, the word before the cursor is replaced alone.
      {"read B 1" + left + left + "\t", "read BAUD  1", 10, "read "},
  };
  for (const Case& c : cases) {
    asked.clear();
    Completer completer{starting_with, " ="};
    completer.later_words = later;
    LineEditor editor(nullptr, completer);
    type(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(editor.cursor(), c.cursor) << ::testing::PrintToString(c.keys);
    ASSERT_FALSE(asked.empty()) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(asked.back(), c.before) << ::testing::PrintToString(c.keys);
  }
}

TEST(Completion, ListsAsManyAsFitOneScreen) {
  const Names three = {"TIMER0.COUNT", "TIMER0.CTRL", "TIMER1.CTRL"};
  // 14 columns each: two fit 30 columns, one fits 20.
  EXPECT_EQ(listing_lines(three, 30, 24), (Names{"TIMER0.COUNT  TIMER0.CTRL", "TIMER1.CTRL"}));
  EXPECT_EQ(listing_lines(three, 20, 24), three);
  // Four rows: three for the list, one for the prompt; the last of them says what is left.
  Names many;
  for (int i = 0; i < 10; ++i) many.push_back("R" + std::to_string(i));
  EXPECT_EQ(listing_lines(many, 9, 4), (Names{"R0  R1", "R2  R3", "… and 6 more"}));
  EXPECT_EQ(listing_lines(many, 80, 4), (Names{"R0  R1  R2  R3  R4  R5  R6  R7  R8  R9"}));
}

}  // namespace
}  // namespace hexlore
