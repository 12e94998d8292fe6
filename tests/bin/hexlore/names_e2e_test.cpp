// Registers by name on the command line: `decode NAME VALUE`, and what stays a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// CTRL in TIMER0, TIMER1, UART0 and SPI0; USART_CTRLA, SPI_CTRLA and I2C_CTRLA all at
// 0x40004000; ABC at 0x40004010 and AT_ABC at 0xabc.
const std::string kNames = HEXLORE_TEST_DATA "/names/chip.json";

struct NameRun {
  std::vector<std::string> args;  // after "-j chip.json"
  int status;
  std::string out_first_line;  // of standard output; empty: nothing at all
  std::string err;
};

TEST(DecodeByName, NamesQualifiedUniqueAmbiguousUnknownAndNumbers) {
  const std::vector<NameRun> cases = {
      {{"decode", "UART0.CTRL", "0x5"}, 0, "CTRL // 0x40002000: 0x00000005", ""},
      {{"decode", "BAUD", "16"}, 0, "BAUD // 0x40002004: 0x00000010", ""},
      // Not the first register at its address: the name says which one.
      {{"decode", "I2C_CTRLA", "1"}, 0, "I2C_CTRLA // 0x40004000: 0x00000001", ""},
      // A name that is also hexadecimal digits is a name; the number form stays a number.
      {{"decode", "ABC", "1"}, 0, "ABC // 0x40004010: 0x00000001", ""},
      {{"decode", "0xabc", "1"}, 0, "AT_ABC // 0x00000abc: 0x00000001", ""},
      {{"decode", "2748", "1"}, 0, "AT_ABC // 0x00000abc: 0x00000001", ""},
      {{"decode", "_", "1"}, 1, "", "Error: Couldn't find register named '_'\n"},
      {{"decode", "CTRL", "1"},
       1,
       "",
       "Error: Register name 'CTRL' is ambiguous: TIMER0.CTRL, TIMER1.CTRL, UART0.CTRL and 1 "
       "more\n"},
      {{"decode", "UART0.CRTL", "1"},
       1,
       "",
       "Error: Couldn't find register named 'UART0.CRTL'; did you mean UART0.CTRL?\n"},
      {{"decode", "uart0.ctrl", "1"}, 1, "", "Error: Couldn't find register named 'uart0.ctrl'\n"},
  };
  for (const NameRun& c : cases) {
    std::vector<std::string> args = {"-j", kNames};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[1]);
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, c.status) << result;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.out_first_line) << result;
    EXPECT_EQ(result.err, c.err) << result;
  }
}

// Arguments that do not start with a letter or "_" are numbers as ever, with the parser's
// rejection; the value is never a name.
TEST(DecodeByName, OtherArgumentsAreRejectedAsNumbersAre) {
  const std::vector<std::vector<std::string>> cases = {
      {"decode", "", "1"},
      {"decode", "+", "1"},
      {"decode", "9CTRL", "1"},
      {"decode", "BAUD", "EN"},
  };
  for (const auto& arguments : cases) {
    std::vector<std::string> args = {"-j", kNames};
    args.insert(args.end(), arguments.begin(), arguments.end());
    SCOPED_TRACE(arguments[1] + " " + arguments[2]);
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("error: invalid value '")) << result;
  }
}

}  // namespace
}  // namespace hexlore::testing
