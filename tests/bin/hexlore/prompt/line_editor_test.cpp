#include "prompt/line_editor.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hexlore
