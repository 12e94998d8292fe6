#include "description/text/trim.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace silkmap::parsers {
namespace {

struct Case {
  std::string_view text;
  std::string_view xml_trimmed;
  std::string_view unicode_trimmed;
};

TEST(Trim, EachVocabularyTakesItsOwnWhiteSpace) {
  const std::vector<Case> cases = {
      {"", "", ""},
      {" \t\r\n", "", ""},
      {" a b\t", "a b", "a b"},
      {"\v\fa\f", "\v\fa\f", "a"},              // only Unicode's
      {"\u00a0a\u00a0", "\u00a0a\u00a0", "a"},  // no-break space
      {"\u3000\u2028a\u202f\u205f", "\u3000\u2028a\u202f\u205f", "a"},
      {" \u00a0 a", "\u00a0 a", "a"},
      {"\u200ba", "\u200ba", "\u200ba"},  // zero-width space is no white space
      {"\xc2 a", "\xc2 a", "\xc2 a"},     // a cut character stops the trim
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_xml_space(c.text), c.xml_trimmed) << c.text;
    EXPECT_EQ(trim_white_space(c.text), c.unicode_trimmed) << c.text;
  }
}

// A blank line of pairs or of a dump is passed over: empty or only Unicode white space.
TEST(Trim, ABlankTextIsOnlyUnicodeWhiteSpace) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"", true},
      {" ", true},
      {"\t", true},
      {"\r", true},
      {" \t\v\f\r ", true},
      {"\xc2\xa0\xe3\x80\x80\xe2\x80\xa8", true},
      {"\xe2\x80\x8b", false},  // U+200B is not white space
      {" 1 ", false},
      {"\t,", false},
      {"\xc2", false},  // a cut character is no white space
  };
  for (const auto& [text, blank] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(is_unicode_blank(text), blank);
  }
}

}  // namespace
}  // namespace silkmap::parsers
