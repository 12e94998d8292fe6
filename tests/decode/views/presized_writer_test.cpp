#include "decode/views/presized_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace hexlore {
namespace {

// Writes the same pieces into room of each estimate, from none to more than enough: a low
// estimate must grow the string, keep what is before the room and what was written, and
// give the same bytes as an ample one.
TEST(PresizedWriter, TextLongerThanTheRoomGrowsIt) {
  const std::string long_name(300, 'N');
  std::string expected = "before|";
  expected += "{" + long_name + "}";
  expected += std::string(40, ' ') + "ab" + std::string(3, ' ');
  expected += "xyz";
  expected += "{" + long_name + "}";  // the repeat of the first piece

  for (const std::size_t estimate : {0, 1, 15, 16, 17, 100, 302, 1000}) {
    SCOPED_TRACE(estimate);
    std::string out = "before|";
    {
      PresizedWriter writer(out, estimate);
      const std::size_t first = writer.offset();
      writer.put('{');
      writer.put(long_name);
      writer.put('}');
      const std::size_t first_size = writer.offset() - first;
      writer.blanks(40);
      writer.put("ab");
      writer.blanks(3);
      char* room = writer.room(3);
      std::memcpy(room, "xyz", 3);
      writer.advance(3);
      writer.repeat(first, first_size);
    }
    EXPECT_EQ(out, expected);
  }
}

// Every short size goes through its own branch of the copy: each must write exactly its
// bytes, with no blank of the slack left behind.
TEST(PresizedWriter, PiecesOfEverySizeUpToTheSlackAndBeyond) {
  std::string alphabet;
  for (char c = 'a'; c <= 'z'; ++c) alphabet += c;
  for (std::size_t size = 0; size <= alphabet.size(); ++size) {
    SCOPED_TRACE(size);
    std::string out;
    {
      PresizedWriter writer(out, 4);
      writer.put(std::string_view(alphabet).substr(0, size));
      writer.blanks(size);
      writer.put('|');
    }
    EXPECT_EQ(out, alphabet.substr(0, size) + std::string(size, ' ') + "|");
  }
}

// Several pieces checked once against the room: the room asked is their sum, so a run of them
// past a low estimate grows the string as a single piece would, and each piece's own bytes
// (a literal, a text, a character, blanks, a line of three-byte characters) come out whole,
// with what a fixed-size copy wrote past a piece overwritten by the next.
TEST(PresizedWriter, PiecesPutTogetherAreCheckedAsOne) {
  static constexpr char line[] = "-=+-=+-=+-=+-=+-";  // a three-byte character, five and a bit
  const std::string name(40, 'n');
  std::string expected = "before|";
  for (int i = 0; i < 20; ++i) {
    expected += "\"key\":" + name + ' ' + std::string(i, ' ') + "ab";
    for (int j = 0; j < i; ++j) expected += "-=+";
    expected += '|';
  }

  for (const std::size_t estimate : {0, 1, 7, 16, 60, 500, 5000}) {
    SCOPED_TRACE(estimate);
    std::string out = "before|";
    {
      PresizedWriter writer(out, estimate);
      for (std::size_t i = 0; i < 20; ++i) {
        writer.put("\"key\":", std::string_view(name), ' ', Blanks{i}, "ab", Repeated3{line, i},
                   '|');
      }
    }
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace hexlore
