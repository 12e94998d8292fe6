#include "description/text/width.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace silkmap::parsers {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"MODE", 4},
      {"7 - 4", 5},
      {"\u65e5\u672c", 4},  // East Asian wide
      {"\uff21", 2},        // fullwidth A
      {"\uff71", 1},        // halfwidth katakana
      {"e\u0301", 1},       // combining acute
      {"a\u200bb", 2},      // zero-width space
      {"a\tb", 2},          // control character
      {"caf\u00e9", 4},     // two bytes, one column
      {"\xff"
       "a",
       2},                           // a stray byte counts one
      {"\x1b[1;34mCTRL\x1b[0m", 4},  // colour sequences take no columns
      {"\x1b[m\u65e5", 2},
      {"\x1b[1", 2},  // no "m": only ESC itself, a control, is left out
      {"\x1bX", 1},
  };
  for (const auto& [text, width] : cases) {
    EXPECT_EQ(display_width(text), width) << '"' << text << '"';
  }
}

// Texts of every length up to past two words, with one byte out of the printable range at
// each place in turn, and the bytes at either end of the range: a word-wide look must miss
// none of them, at the start, in the overlap of two words or at the end.
TEST(PrintableAscii, EveryByteOfEveryLengthIsLookedAt) {
  for (std::size_t size = 0; size <= 20; ++size) {
    SCOPED_TRACE(size);
    const std::string edges = [&] {
      std::string text;
      for (std::size_t i = 0; i < size; ++i) text += i % 2 == 0 ? '\x20' : '\x7e';
      return text;
    }();
    EXPECT_TRUE(all_printable_ascii(edges));
    for (std::size_t at = 0; at < size; ++at) {
      for (const char outside : {'\x00', '\x1f', '\x7f', '\x80', '\xc3', '\xff'}) {
        std::string text = edges;
        text[at] = outside;
        EXPECT_FALSE(all_printable_ascii(text))
            << "byte " << static_cast<int>(static_cast<unsigned char>(outside)) << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace silkmap::parsers
