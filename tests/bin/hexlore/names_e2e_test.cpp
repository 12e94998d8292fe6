// Registers by name on the command line: `decode NAME VALUE`, and what stays a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// CTRL in TIMER0, TIMER1, UART0 and SPI0; USART_CTRLA, SPI_CTRLA, I2C_CTRLA and LIN_CTRLA at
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
      // A plain name in other case that one register has is taken, and said so.
      {{"decode", "uart0.ctrl", "1"},
       0,
       "CTRL // 0x40002000: 0x00000001",
       "uart0.ctrl taken as UART0.CTRL\n"},
      {{"decode", "baud", "1"}, 0, "BAUD // 0x40002004: 0x00000001", "baud taken as UART0.BAUD\n"},
      // Several have it in other case: the error of a name no register has.
      {{"decode", "ctrl", "1"}, 1, "", "Error: Couldn't find register named 'ctrl'\n"},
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

// encode prints the register it made as decode would, in the chosen view; its errors leave
// standard output empty.
TEST(Encode, PrintsTheRegisterMadeOrAnError) {
  const std::string ctrl_c01 = "CTRL // 0x40002000: 0x00000c01";
  const std::vector<NameRun> cases = {
      {{"encode", "UART0.CTRL", "EN=1", "PARITY=ODD"}, 0, ctrl_c01, ""},
      {{"encode", "0x40002000", "PARITY=3", "EN=ON"}, 0, ctrl_c01, ""},
      // The reset value 0x801 with MODE set.
      {{"encode", "UART0.CTRL", "--from", "reset", "MODE=3"},
       0,
       "CTRL // 0x40002000: 0x00000b01",
       ""},
      {{"encode", "BAUD", "--from", "0xfff00000", "DIV=16"},
       0,
       "BAUD // 0x40002004: 0xfff00010",
       ""},
      {{"-f", "json", "encode", "BAUD", "DIV=0x10"},
       0,
       R"({"peripheral":"UART0","register":"BAUD","address":"0x40002004","value":"0x00000010",)"
       R"("width":32,"access":"read-write","reset_value":"0x00000000","rows":[{"kind":"reserved",)"
       R"("high":31,"low":20,"value":"0x0"},{"kind":"field","high":19,"low":0,"name":"DIV",)"
       R"("value":"0x10","meaning":null}]})",
       ""},
      {{"encode", "UART0.CTRL", "MODE=256"},
       1,
       "",
       "Error: 256 does not fit MODE (bits 9 - 8, at most 0x3)\n"},
      {{"encode", "CTRL", "EN=1"},
       1,
       "",
       "Error: Register name 'CTRL' is ambiguous: TIMER0.CTRL, TIMER1.CTRL, UART0.CTRL and 1 "
       "more\n"},
      {{"encode", "0x10", "EN=1"}, 1, "", "Error: Couldn't find register @ 0x00000010\n"},
      {{"encode", "UART0.CTRL", "EN=1", "EN=0"}, 1, "", "Error: Field EN is given twice\n"},
      {{"encode", "Uart0.Ctrl", "EN=1", "PARITY=ODD"},
       0,
       ctrl_c01,
       "Uart0.Ctrl taken as UART0.CTRL\n"},
  };
  for (const NameRun& c : cases) {
    std::vector<std::string> args = {"-j", kNames};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, c.status) << result;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.out_first_line) << result;
    EXPECT_EQ(result.err, c.err) << result;
  }
}

TEST(Encode, RejectsACommandLineWithoutAssignmentsOrWithABadStart) {
  const std::vector<std::vector<std::string>> cases = {
      {"encode", "BAUD"},
      {"encode", "BAUD", "--from", "zz", "DIV=1"},
      {"encode", "BAUD", "--from", "Reset", "DIV=1"},
      {"encode", "0xq", "DIV=1"},
  };
  for (const auto& arguments : cases) {
    std::vector<std::string> args = {"-j", kNames};
    args.insert(args.end(), arguments.begin(), arguments.end());
    SCOPED_TRACE(arguments.back());
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Usage: hexlore encode [OPTIONS] REGISTER ASSIGNMENT..."),
              std::string::npos)
        << result;
  }
}

// A file of pairs holds pairs only: a line with a register's name fails as it always did.
TEST(DecodeByName, FilesOfPairsTakeNoNames) {
  const RunResult result =
      run(hexlore({"-j", kNames, "parse", "-"}).with_input("40002004 1\nBAUD 1\n"));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_TRUE(result.out.starts_with("BAUD // 0x40002004: 0x00000001\n")) << result;
  EXPECT_EQ(result.err,
            "Error: Parsing failed on line 1: 'BAUD 1'\n\tFailed to parse invalid digit found in "
            "string\n");
}

// The fields view names the other registers at the address, in description order, three at
// most; the first decode of a run and the later ones say the same.
TEST(FieldsView, NamesTheOtherRegistersAtTheAddress) {
  const std::string usart =
      "USART_CTRLA // 0x40004000: 0x00000002\n"
      "  SERIAL0 · read-write · 32-bit · reset 0x00000000\n"
      "  also at 0x40004000: SERIAL0.SPI_CTRLA, SERIAL0.I2C_CTRLA, SERIAL0.LIN_CTRLA\n"
      "  31 - 2  ?       0x0\n"
      "  1       ENABLE  0x1\n"
      "  0       SWRST   0x0\n\n";
  const std::string spi_line =
      "  also at 0x40004000: SERIAL0.USART_CTRLA, SERIAL0.I2C_CTRLA, SERIAL0.LIN_CTRLA\n";
  const std::string baud =
      "BAUD // 0x40002004: 0x00000001\n"
      "  UART0 · read-write · 32-bit · reset 0x00000000\n"
      "  31 - 20  ?    0x0\n"
      "  19 - 0   DIV  0x1\n\n";

  RunResult decoded = run(hexlore({"-j", kNames, "-f", "fields", "decode", "0x40004000", "2"}));
  EXPECT_EQ(decoded.exit_code, 0) << decoded;
  EXPECT_EQ(decoded.out, usart);

  RunResult named = run(hexlore({"-j", kNames, "-f", "fields", "decode", "SPI_CTRLA", "2"}));
  EXPECT_EQ(named.exit_code, 0) << named;
  EXPECT_NE(named.out.find("reset 0x00000000\n" + spi_line + "  31 - 2"), std::string::npos)
      << named;

  RunResult parsed = run(hexlore({"-j", kNames, "-f", "fields", "parse", "-"})
                             .with_input("40002004 1\n40004000 2\n40004000 2\n40002004 1\n"));
  EXPECT_EQ(parsed.exit_code, 0) << parsed;
  EXPECT_EQ(parsed.out, baud + usart + usart + baud);

  // The other views are as they were.
  RunResult table = run(hexlore({"-j", kNames, "decode", "0x40004000", "2"}));
  EXPECT_EQ(table.out.find("also at"), std::string::npos) << table;
  RunResult json = run(hexlore({"-j", kNames, "-f", "json", "decode", "0x40004000", "2"}));
  EXPECT_EQ(json.out.find("LIN_CTRLA"), std::string::npos) << json;
}

}  // namespace
}  // namespace hexlore::testing
