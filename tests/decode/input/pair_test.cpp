// The address/value line syntax: separators, the "0x" prefix, white space, hexadecimal
// digits and the messages of each failure.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "decode/input/pair.hpp"

namespace hexlore {
namespace {

const std::string kEmpty = "Failed to parse cannot parse integer from empty string";
const std::string kInvalid = "Failed to parse invalid digit found in string";
const std::string kTooLarge = "Failed to parse number too large to fit in target type";

struct PairCase {
  std::string input;
  std::optional<AddrVal> pair;  // absent: `message` is expected
  std::string message;
};

void expect_case(const PairCase& c) {
  SCOPED_TRACE(testing::PrintToString(c.input));
  const Result<AddrVal> result = parse_addr_val(c.input);
  if (c.pair) {
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(result->address, c.pair->address);
    EXPECT_EQ(result->value, c.pair->value);
  } else {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), c.message);
  }
}

TEST(ParseAddrVal, Cases) {
  const std::vector<PairCase> cases = {
      {"0x40001000 0x3", AddrVal{0x40001000, 0x3}, ""},
      {"40001000,3", AddrVal{0x40001000, 0x3}, ""},
      {"40001000:3", AddrVal{0x40001000, 0x3}, ""},
      {"40001000/3", AddrVal{0x40001000, 0x3}, ""},
      {"40001000, 3", AddrVal{0x40001000, 0x3}, ""},
      {"10 20", AddrVal{0x10, 0x20}, ""},
      {"5 7", AddrVal{0x5, 0x7}, ""},
      {" 10  20 ", AddrVal{0x10, 0x20}, ""},
      {",:/10/:,20,:/", AddrVal{0x10, 0x20}, ""},
      {"10 20 30", AddrVal{0x10, 0x20}, ""},
      {"10 20 zz", AddrVal{0x10, 0x20}, ""},
      {"10 0x20\r", AddrVal{0x10, 0x20}, ""},
      {"0x\t10 0x20\n", AddrVal{0x10, 0x20}, ""},
      {"+ff 1", AddrVal{0xff, 0x1}, ""},
      {"0x+ff 1", AddrVal{0xff, 0x1}, ""},
      {"AbCdEf 1", AddrVal{0xabcdef, 0x1}, ""},
      {"ffffffffffffffff 0", AddrVal{0xffffffffffffffff, 0x0}, ""},
      {"00000000000000001 0", AddrVal{0x1, 0x0}, ""},
      {"0x0000000000000000000000ffffffffffffffff 0", AddrVal{0xffffffffffffffff, 0}, ""},
      {"0xffffffffffffffff,0x0123456789ABCDEF", AddrVal{~Word{0}, 0x0123456789abcdef}, ""},
      {"1 00000000000000002", AddrVal{0x1, 0x2}, ""},
      {"1 0x00000000000000002", AddrVal{0x1, 0x2}, ""},
      {"", std::nullopt, "No input"},
      {"1000", std::nullopt, "Only two values expected"},
      {"0x10\t0x20", std::nullopt, "Only two values expected"},
      {"\t", std::nullopt, "Only two values expected"},
      {" ", std::nullopt, "Two values expected"},
      {",", std::nullopt, "Two values expected"},
      {"1000,", std::nullopt, "Two values expected"},
      {",:/ 1000 /:,", std::nullopt, "Two values expected"},
      {"0x 20", std::nullopt, kEmpty},
      {"0x\t 20", std::nullopt, kEmpty},
      {"20 0x", std::nullopt, kEmpty},
      {"0X10 20", std::nullopt, kInvalid},
      {"0x0x10 20", std::nullopt, kInvalid},
      {"10 \t0x20", std::nullopt, kInvalid},
      {"-1 1", std::nullopt, kInvalid},
      {"+ 1", std::nullopt, kInvalid},
      {"++1 1", std::nullopt, kInvalid},
      {"1_0 1", std::nullopt, kInvalid},
      {"1.0 1", std::nullopt, kInvalid},
      {"1\t0 1", std::nullopt, kInvalid},
      {"10 g", std::nullopt, kInvalid},
      {"10 2g", std::nullopt, kInvalid},
      {"1g 20", std::nullopt, kInvalid},
      {"10000000000000000 0", std::nullopt, kTooLarge},
      {"1 10000000000000000", std::nullopt, kTooLarge},
      // Left to right: the overflow comes before the bad digit, and the first piece decides.
      {"10000000000000000z 0", std::nullopt, kTooLarge},
      {"z10000000000000000 0", std::nullopt, kInvalid},
      {"zz 10", std::nullopt, kInvalid},
      {"zz 0x", std::nullopt, kInvalid},
      {"0x 10000000000000000", std::nullopt, kEmpty},
  };
  for (const PairCase& c : cases) expect_case(c);
}

// Every White_Space code point is trimmed at both ends of a piece, after "0x" is removed.
TEST(ParseAddrVal, TrimsEveryUnicodeWhiteSpace) {
  const std::vector<std::string> white_space = {
      "\t",           "\n",           "\v",           "\f",           "\r",
      "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
      "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
      "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
      "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80",
  };
  for (const std::string& ws : white_space) {
    expect_case({"0x" + ws + "a1" + ws + ws + " " + ws + "b2" + ws, AddrVal{0xa1, 0xb2}, ""});
    expect_case({"0x" + ws + " 1", std::nullopt, kEmpty});
    expect_case({"a" + ws + "1 1", std::nullopt, kInvalid});
  }
}

// Neighbours of the white-space encodings, and bytes that are not UTF-8 at all, are read as
// characters of the number: never trimmed, never read past the end of the piece.
TEST(ParseAddrVal, OtherBytesAreInvalidDigits) {
  const std::vector<std::string> not_white_space = {
      "\x08",
      "\x0e",
      "\x1f",
      "\xc2\x84",
      "\xc2\x86",
      "\xc2\xa1",
      "\xe1\x9a\x81",
      "\xe2\x80\x8b" /* U+200B */,
      "\xe2\x80\xa7",
      "\xe2\x80\xaa",
      "\xe2\x80\xb0",
      "\xe2\x81\x9e",
      "\xe3\x80\x81",
      "\xef\xbb\xbf" /* U+FEFF */,
      "\xc2",
      "\xe2\x80",
      "\x80",
      "\xff",
      "\xe0\x80\xa0" /* overlong U+0020 */,
      "\xc0\xa0",
  };
  for (const std::string& bytes : not_white_space) {
    expect_case({bytes + "1 1", std::nullopt, kInvalid});
    expect_case({"1 1" + bytes, std::nullopt, kInvalid});
    expect_case({"1 " + bytes, std::nullopt, kInvalid});
  }
}

}  // namespace
}  // namespace hexlore
