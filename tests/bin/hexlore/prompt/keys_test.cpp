#include "prompt/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

std::string describe(const Key& key) {
  std::string name;
  switch (key.kind) {
    case KeyKind::Text:
      return "text " + std::string(key.text());
    case KeyKind::Control:
      return "ctrl " + std::to_string(key.control);
    case KeyKind::Enter:
      name = "enter";
      break;
    case KeyKind::Backspace:
      name = "backspace";
      break;
    case KeyKind::Delete:
      name = "delete";
      break;
    case KeyKind::Left:
      name = "left";
      break;
    case KeyKind::Right:
      name = "right";
      break;
    case KeyKind::Up:
      name = "up";
      break;
    case KeyKind::Down:
      name = "down";
      break;
    case KeyKind::Home:
      name = "home";
      break;
    case KeyKind::End:
      name = "end";
      break;
    case KeyKind::Escape:
      name = "escape";
      break;
    case KeyKind::Other:
      name = "other";
      break;
  }
  if (key.modifiers & shift_modifier) name += "+shift";
  if (key.modifiers & alt_modifier) name += "+alt";
  if (key.modifiers & ctrl_modifier) name += "+ctrl";
  return name;
}

struct DecodeCase {
  std::vector<std::string> feeds;  // fed one after the other, as separate reads deliver them
  bool expire_at_end;
  std::vector<std::string> keys;
};

TEST(KeyDecoder, TurnsBytesIntoKeys) {
  const std::vector<DecodeCase> cases = {
      {{"ab 1"}, false, {"text a", "text b", "text  ", "text 1"}},
      {{"\r\n\x7f\x08"}, false, {"enter", "enter", "backspace", "backspace"}},
      {{std::string("\x03\x01\t", 3), std::string(1, '\0')},
       false,
       {"ctrl 3", "ctrl 1", "ctrl 9", "ctrl 0"}},
      // UTF-8 of two, three and four bytes, also split across reads.
      {{"é€😀"}, false, {"text é", "text €", "text 😀"}},
      {{"\xe2", "\x82", "\xac"}, false, {"text €"}},
      {{"\xf0\x9f", "\x98\x80"}, false, {"text 😀"}},
      // Invalid UTF-8 is dropped; the byte that breaks a character counts on its own.
      {{"\xff\x80\xc0\xaf"}, false, {}},
      {{"\xed\xa0\x80\xf4\x90\x80\x80\xe0\x80\x80"}, false, {}},
      // C1 control characters are no text to draw: a terminal would act on U+009B as CSI.
      {{"a\xc2\x85\xc2\x9b"
        "b\xc2\x9f\xc2\xa0"},
       false,
       {"text a", "text b", "text \xc2\xa0"}},
      {{"\xe2\x82"
        "a\xc3\x03"},
       false,
       {"text a", "ctrl 3"}},
      // CSI and SS3 cursor and editing keys.
      {{"\x1b[D\x1b[C\x1b[A\x1b[B"}, false, {"left", "right", "up", "down"}},
      {{"\x1bOD\x1bOC\x1bOH\x1bOF"}, false, {"left", "right", "home", "end"}},
      {{"\x1b[H\x1b[F\x1b[1~\x1b[7~\x1b[4~\x1b[8~"},
       false,
       {"home", "end", "home", "home", "end", "end"}},
      {{"\x1b[3~\x1b[3;2~\x1b[1;5C\x1b[1;3D\x1b[1;5H"},
       false,
       {"delete", "delete+shift", "right+ctrl", "left+alt", "home+ctrl"}},
      {{"\x1b[", "1;", "5", "D"}, false, {"left+ctrl"}},
      {{"\x1b", "O", "H"}, false, {"home"}},
      // Keys the prompt has no use for, and sequences it does not know.
      {{"\x1b[5~\x1b[2~\x1b[?1u\x1b[Z\x1bO~\x1b[1;5;2C"},
       false,
       {"other", "other", "other", "other", "other", "other"}},
      {{"\x1bx"}, false, {"other+alt"}},
      // Esc on its own: before another Esc, before a control byte, or when nothing follows.
      {{"\x1b\x1b[D"}, false, {"escape", "left"}},
      {{"\x1b[1\x03\x1b\r"}, false, {"ctrl 3", "enter"}},
      {{"a\x1b"}, true, {"text a", "escape"}},
      {{"a"}, true, {"text a"}},
  };
  for (const DecodeCase& c : cases) {
    KeyDecoder decoder;
    std::vector<std::string> keys;
    std::string all;
    for (const std::string& feed : c.feeds) {
      all += feed;
      for (const char byte : feed) {
        if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) {
          keys.push_back(describe(*key));
        }
      }
    }
    if (c.expire_at_end) {
      if (const auto key = decoder.expire()) keys.push_back(describe(*key));
    }
    EXPECT_EQ(keys, c.keys) << "bytes: " << testing::PrintToString(all);
  }
}

TEST(KeyDecoder, WaitsOnlyAfterALoneEscape) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.waiting_after_escape());
  EXPECT_FALSE(decoder.feed(0x1b));
  EXPECT_TRUE(decoder.waiting_after_escape());
  EXPECT_FALSE(decoder.feed('['));
  EXPECT_FALSE(decoder.waiting_after_escape());
  EXPECT_FALSE(decoder.expire());  // a sequence under way is not the Esc key
  EXPECT_EQ(describe(decoder.feed('D').value()), "left");
}

}  // namespace
}  // namespace hexlore
