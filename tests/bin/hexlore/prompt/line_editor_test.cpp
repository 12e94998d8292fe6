#include "prompt/line_editor.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hexlore {
namespace {

struct EditCase {
  std::string keys;  // bytes as the terminal sends them
  std::string text;
  std::size_t cursor;  // in bytes
};

TEST(LineEditor, AppliesKeys) {
  const std::vector<EditCase> cases = {
      {"abc", "abc", 3},
      {"", "", 0},
      {"abc\x1b[D\x1b[DX", "aXbc", 2},
      {"ab\x02\x02\x06X", "aXb", 2},
      {"a\x1b[D\x1b[D\x1b[C\x1b[C", "a", 1},
      {"bc\x1b[Ha", "abc", 1},
      {"ab\x01\x05"
       "c",
       "abc", 3},
      {"ab\x1bOH\x1b[4~"
       "c",
       "abc", 3},
      // Deleting at both ends and in the middle.
      {"ab\x7f", "a", 1},
      {"ab\x01\x7f", "ab", 0},
      {"abc\x1b[D\x08", "ac", 1},
      {"ab\x1b[3~", "ab", 2},
      {"ab\x01\x1b[3~", "b", 0},
      {"ab\x01\x04", "b", 0},
      {"ab\x04", "ab", 2},
      {"abc\x1b[D\x15", "c", 0},
      {"abc\x1b[D\x1b[D\x0b", "a", 1},
      {"ab cd\x17", "ab ", 3},
      {"ab cd  \x1b[1;5D", "ab cd  ", 3},
      {"ab cd\x01\x1b[1;5C", "ab cd", 2},
      // Characters of several bytes and two columns move and go as one.
      {"é€\x1b[DX", "éX€", 3},
      {"a😀\x7f", "a", 1},
      {"日本\x1b[D\x7f", "本", 0},
      {"日本\x01\x1b[3~", "本", 0},
      {"aé\x1b[D\x1b[Db", "baé", 1},
      // Keys that do nothing here are never inserted.
      {"a\x1b[A\x1b[5~\x1bx\t\x1b\x1b[Z" + std::string(1, '\0'), "a", 1},
      {"a\xff\x80"
       "b",
       "ab", 2},
  };
  for (const EditCase& c : cases) {
    KeyDecoder decoder;
    LineEditor editor;
    for (const char byte : c.keys) {
      if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) editor.apply(*key);
    }
    EXPECT_EQ(editor.text(), c.text) << "keys: " << testing::PrintToString(c.keys);
    EXPECT_EQ(editor.cursor(), c.cursor) << "keys: " << testing::PrintToString(c.keys);
  }
}

TEST(LineEditor, TellsWhatAKeyAsksFor) {
  LineEditor editor;
  KeyDecoder decoder;
  const auto apply = [&](unsigned char byte) { return editor.apply(decoder.feed(byte).value()); };
  EXPECT_EQ(apply('a'), EditOutcome::Changed);
  EXPECT_EQ(apply(0x06), EditOutcome::Unchanged);  // Ctrl-F at the end
  EXPECT_EQ(apply(0x04), EditOutcome::Unchanged);  // Ctrl-D with nothing under the cursor
  EXPECT_EQ(apply(0x03), EditOutcome::Interrupt);
  EXPECT_EQ(apply('\r'), EditOutcome::Submit);
  EXPECT_EQ(editor.text(), "a");
}

// Where the caller asks so, Ctrl-D ends the input on an empty line alone, and deletes elsewhere.
TEST(LineEditor, EndsTheInputAtCtrlDOnAnEmptyLineWhenAskedTo) {
  for (const bool ends : {false, true}) {
    LineEditor editor(nullptr, Completer{}, ends);
    KeyDecoder decoder;
    const auto apply = [&](unsigned char byte) { return editor.apply(decoder.feed(byte).value()); };
    EXPECT_EQ(apply(0x04), ends ? EditOutcome::End : EditOutcome::Unchanged) << ends;
    EXPECT_EQ(apply('a'), EditOutcome::Changed);
    EXPECT_EQ(apply(0x01), EditOutcome::Changed);  // Ctrl-A
    EXPECT_EQ(apply(0x04), EditOutcome::Changed) << ends;
    EXPECT_EQ(editor.text(), "");
    EXPECT_EQ(apply(0x04), ends ? EditOutcome::End : EditOutcome::Unchanged) << ends;
  }
}

// Feeds `keys` to `editor`, giving the outcome of the last key.
EditOutcome type(LineEditor& editor, const std::string& keys) {
  KeyDecoder decoder;
  EditOutcome last = EditOutcome::Unchanged;
  for (const char byte : keys) {
    if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) last = editor.apply(*key);
  }
  if (const auto key = decoder.expire()) last = editor.apply(*key);
  return last;
}

const std::string up = "\x1b[A";
const std::string down = "\x1b[B";
const std::string left = "\x1b[D";

TEST(LineEditorHistory, UpAndDownWalkTheLinesAndGiveBackTheLineBeingTyped) {
  const History history({"40001000 1", "UART0.CTRL 5", "10 2"});
  struct Case {
    std::string keys;
    std::string text;
    std::size_t cursor;
  };
  const std::vector<Case> cases = {
      {up, "10 2", 4},
      {up + up, "UART0.CTRL 5", 12},
      {up + up + up + up + up, "40001000 1", 10},  // the oldest stays
      {"typed" + left + up + down, "typed", 5},    // the draft comes back, cursor at its end
      {"typed" + up + up + down, "10 2", 4},
      {"typed" + up + down + down + down, "typed", 5},
      {down, "", 0},
      {up + "X", "10 2X", 5},  // a line walked to is edited like any other
  };
  for (const Case& c : cases) {
    LineEditor editor(&history, {});
    type(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(editor.cursor(), c.cursor) << ::testing::PrintToString(c.keys);
  }
  LineEditor editor(&history, {});
  EXPECT_EQ(type(editor, down), EditOutcome::Unchanged);
  EXPECT_EQ(type(editor, up), EditOutcome::Changed);
  const History empty;
  LineEditor nothing(&empty, {});
  EXPECT_EQ(type(nothing, up), EditOutcome::Unchanged);
}

TEST(LineEditorHistory, CtrlRSearchesBackAsAShellDoes) {
  const History history({"40001000 1", "UART0.CTRL 5", "40001000 2", "BAUD 3"});
  struct Case {
    std::string keys;
    std::string text;
    std::size_t cursor;
    std::optional<std::string> status;
  };
  const std::vector<Case> cases = {
      {"\x12", "", 0, "(reverse-i-search)''"},
      {"\x12"
       "4000",
       "40001000 2", 0, "(reverse-i-search)'4000'"},
      {"\x12"
       "4000\x12",
       "40001000 1", 0, "(reverse-i-search)'4000'"},
      // No older line holds it: the last match stays, and the search says it failed.
      {"\x12"
       "4000\x12\x12",
       "40001000 1", 0, "(failed reverse-i-search)'4000'"},
      {"\x12"
       "CTRL",
       "UART0.CTRL 5", 6, "(reverse-i-search)'CTRL'"},
      {"\x12"
       "CTRLX",
       "UART0.CTRL 5", 6, "(failed reverse-i-search)'CTRLX'"},
      {"\x12"
       "CTRLX\x7f",
       "UART0.CTRL 5", 6, "(reverse-i-search)'CTRL'"},
      // Ctrl-G gives back what was typed; other keys take the line found and act.
      {"typed\x12"
       "BAUD\x07",
       "typed", 5, std::nullopt},
      {"\x12"
       "BAUD" +
           left,
       "BAUD 3", 0, std::nullopt},
      {"\x12"
       "BAUD\x05",
       "BAUD 3", 6, std::nullopt},
      {"\x12"
       "BAUD\x1b",
       "BAUD 3", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    LineEditor editor(&history, {});
    type(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(editor.cursor(), c.cursor) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(editor.search_status(), c.status) << ::testing::PrintToString(c.keys);
  }
  LineEditor editor(&history, {});
  EXPECT_EQ(type(editor,
                 "\x12"
                 "CTRL\r"),
            EditOutcome::Submit);
  EXPECT_EQ(editor.text(), "UART0.CTRL 5");
  EXPECT_EQ(type(editor,
                 "\x12"
                 "x\x03"),
            EditOutcome::Interrupt);
}

// Without a history, Up, Down and Ctrl-R do what they always did: nothing.
TEST(LineEditorHistory, WithoutAHistoryTheKeysDoNothing) {
  LineEditor editor;
  EXPECT_EQ(type(editor, "ab" + up + down + "\x12"), EditOutcome::Unchanged);
  EXPECT_EQ(editor.text(), "ab");
  EXPECT_EQ(editor.search_status(), std::nullopt);
}

}  // namespace
}  // namespace hexlore
