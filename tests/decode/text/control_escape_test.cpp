/*
 * Checks that control characters are escaped only when the escaper is on, and that the views it
 * hands back outlive later calls.
 */
#include "decode/text/control_escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

TEST(ControlEscaper, OnlyWhenOnAndTheEscapedTextsStayValid) {
  ControlEscaper off(false);
  EXPECT_EQ(off("\x1b"), "\x1b");

  ControlEscaper on(true);
  const std::string_view plain = "PLAIN";
  EXPECT_EQ(on(plain).data(), plain.data()) << "a text without controls is not copied";
  std::vector<std::string_view> escaped;
  for (int i = 0; i < 100; ++i) escaped.push_back(on("\x1b"));
  // Compared only after all 100 calls, so storage reused or moved by a later call would show.
  for (const std::string_view text : escaped) EXPECT_EQ(text, "\\x1b");
}

}  // namespace
}  // namespace hexlore
