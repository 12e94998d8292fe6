// Which lines of a file of pairs are blank, and so passed over.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "modes/text_lines.hpp"

namespace hexlore {
namespace {

TEST(IsBlank, WhiteSpaceOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {" ", true},
      {"\t", true},
      {"\r", true},
      {" \t\v\f\r ", true},
      {"\xc2\xa0\xe3\x80\x80\xe2\x80\xa8", true},
      {"\xe2\x80\x8b", false},  // U+200B is not white space
      {" 1 ", false},
      {"\t,", false},
  };
  for (const auto& [line, blank] : cases) {
    SCOPED_TRACE(testing::PrintToString(line));
    EXPECT_EQ(is_blank(line), blank);
  }
}

}  // namespace
}  // namespace hexlore
