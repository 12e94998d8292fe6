// Several -j descriptions, end to end: their peripherals merged into one description that
// every command takes as it takes one, a peripheral name two files share refused unless the
// peripherals are alike, registers at one address from two files all kept, and standard input
// read by one of them at most.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kData = HEXLORE_TEST_DATA "/merge";
// UART0.CTRL at 0x40001000 (EN in bit 0, MODE in bits 2-1), in the description "board".
const std::string kUart = kData + "/uart.json";
// The same UART0 but for MODE, three bits wide.
const std::string kUartRevB = kData + "/uart-rev-b.json";
// GPIO.OUT at 0x50000000, in the description "gpio-block".
const std::string kGpio = kData + "/gpio.json";
// UART0_ALIAS.CTRL_MIRROR, an SVD register at UART0.CTRL's address.
const std::string kAlias = kData + "/uart-alias.svd";

std::string file_text(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

const std::string kUsageOfPrint =
    "\n\nUsage: hexlore print [OPTIONS] PATTERN\n\nFor more information, try '--help'.\n";

TEST(MergedDescriptions, ListThePeripheralsOfEveryFileInTheOrderGiven) {
  const RunResult both = run(hexlore({"-j", kGpio, "-j", kUart, "print", ""}));
  EXPECT_EQ(both.exit_code, 0) << both;
  EXPECT_EQ(both.out, "0x50000000, // OUT\n0x40001000, // CTRL\n");
  EXPECT_EQ(both.err, "");
}

// Every command takes the merged description: each register is found by address and by name
// whichever file it came from.
TEST(MergedDescriptions, EveryCommandFindsTheRegistersOfEachFile) {
  struct Case {
    std::vector<std::string> command;
    std::string out_starts;
  };
  const std::vector<Case> cases = {
      {{"decode", "0x50000000", "5"}, "OUT // 0x50000000: 0x00000005\n"},
      {{"decode", "UART0.CTRL", "3"}, "CTRL // 0x40001000: 0x00000003\n"},
      {{"encode", "GPIO.OUT", "PINS=7"}, "OUT // 0x50000000: 0x00000007\n"},
      {{"print", "OUT|CTRL"}, "0x50000000, // OUT\n0x40001000, // CTRL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.front() + " " + c.command[1]);
    std::vector<std::string> args = {"-j", kGpio, "-j", kUart, "-w", "80"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_TRUE(result.out.starts_with(c.out_starts)) << result;
    EXPECT_EQ(result.err, "");
  }
}

TEST(MergedDescriptions, APeripheralTwoFilesHaveAlikeIsKeptOnceAndTheDebugLogSaysSo) {
  const RunResult result = run(hexlore({"-d", "-j", kUart, "-j", kGpio, "-j", kUart, "print", ""}));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, "0x40001000, // CTRL\n0x50000000, // OUT\n");
  EXPECT_EQ(result.err, "[DEBUG] Loading HWIO...\n[DEBUG] Peripheral UART0 of " + kUart +
                            " is the one of " + kUart +
                            " again: kept once\n[TRACE] Done loading\n");

  const RunResult quiet = run(hexlore({"-j", kUart, "-j", kUart, "print", ""}));
  EXPECT_EQ(quiet.out, "0x40001000, // CTRL\n");
  EXPECT_EQ(quiet.err, "");
}

TEST(MergedDescriptions, APeripheralNameTwoFilesUseForDifferentOnesIsAnErrorNamingAll) {
  const RunResult result = run(hexlore({"-j", kUart, "-j", kGpio, "-j", kUartRevB, "print", ""}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: " + kUart + " and " + kUartRevB +
                            " both describe a peripheral named UART0, differently\n");
}

// The lookup by address finds the register of the first file; the fields view names the
// other as a register at the same address.
TEST(MergedDescriptions, RegistersAtOneAddressFromTwoFilesAreAllKept) {
  const RunResult first =
      run(hexlore({"-j", kUart, "-j", kAlias, "-f", "fields", "decode", "0x40001000", "3"}));
  EXPECT_EQ(first.exit_code, 0) << first;
  EXPECT_EQ(first.out,
            "CTRL // 0x40001000: 0x00000003\n"
            "  UART0 · read-write · 32-bit · reset 0x00000000\n"
            "  also at 0x40001000: UART0_ALIAS.CTRL_MIRROR\n"
            "  31 - 3  ?     0x0\n"
            "  2 - 1   MODE  0x1\n"
            "  0       EN    0x1\n\n");
  const RunResult other = run(hexlore(
      {"-j", kUart, "-j", kAlias, "-f", "fields", "decode", "UART0_ALIAS.CTRL_MIRROR", "3"}));
  EXPECT_EQ(other.exit_code, 0) << other;
  EXPECT_TRUE(
      other.out.starts_with("CTRL_MIRROR // 0x40001000: 0x00000003\n"
                            "  UART0_ALIAS · read-write · 32-bit · reset 0x00000000\n"
                            "  also at 0x40001000: UART0.CTRL\n"))
      << other;
}

TEST(MergedDescriptions, OneOfThemMayBeStandardInput) {
  for (const auto& order : {std::vector<std::string>{"-j", "-", "-j", kGpio},
                            std::vector<std::string>{"-j", kGpio, "-j", "-"}}) {
    SCOPED_TRACE(order[1]);
    std::vector<std::string> args = order;
    args.insert(args.end(), {"print", ""});
    const RunResult result = run(hexlore(args).with_input(file_text(kUart)));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, order[1] == "-" ? "0x40001000, // CTRL\n0x50000000, // OUT\n"
                                          : "0x50000000, // OUT\n0x40001000, // CTRL\n");
  }
}

// Standard input can be read once: by one description, or by the file of a subcommand when
// no description reads it, the rejections of one description extended to all of them.
TEST(MergedDescriptions, StandardInputIsReadByOneOfThemAtMost) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
    std::string usage;
  };
  const std::vector<Case> cases = {
      {{"-j", "-", "-j", "-", "print", "x"},
       "only one description can be standard input ('-')",
       "print [OPTIONS] PATTERN"},
      {{"-j", kGpio, "-j", "-", "-j", "-", "dump", "f"},
       "only one description can be standard input ('-')",
       "dump [OPTIONS] FILE"},
      {{"-j", kGpio, "-j", "-", "parse", "-"},
       "the description and the file of pairs cannot both be standard input ('-')",
       "parse [OPTIONS] FILE"},
      {{"-j", kGpio, "-j", "-", "dump", "-"},
       "the description and the dump cannot both be standard input ('-')",
       "dump [OPTIONS] FILE"},
      {{"-j", "-", "-j", kGpio, "diff", "a", "-"},
       "only one of the description and the two dumps can be standard input ('-')",
       "diff [OPTIONS] BEFORE [AFTER]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const RunResult result = run(hexlore(c.args).with_input(file_text(kUart)));
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error: " + c.reason + "\n\nUsage: hexlore " + c.usage +
                              "\n\nFor more information, try '--help'.\n");
  }
}

// Of several, the file that fails to load is named; -j stays an option of the program.
TEST(MergedDescriptions, AFileThatFailsIsNamedAndJStaysBeforeTheSubcommand) {
  const RunResult missing = run(hexlore({"-j", kUart, "-j", "/nonexistent.json", "print", ""}));
  EXPECT_EQ(missing.exit_code, 1) << missing;
  EXPECT_EQ(missing.err,
            "Error: /nonexistent.json: Failed to open file: No such file or directory (os error "
            "2)\n");

  const RunResult after = run(hexlore({"-j", kUart, "print", "x", "-j", kGpio}));
  EXPECT_EQ(after.exit_code, 2) << after;
  EXPECT_EQ(after.err,
            "error: The following arguments were not expected: " + kGpio + " -j" + kUsageOfPrint);
}

// The prompt's message is the name of the first description.
TEST(MergedDescriptions, ThePromptCarriesTheNameOfTheFirst) {
  for (const auto& [first, second, name] :
       {std::tuple{kUart, kGpio, "board"}, std::tuple{kGpio, kUart, "gpio-block"}}) {
    SCOPED_TRACE(name);
    const std::string prompt =
        "\x1b[38;5;10m? \x1b[39m\x1b[1m" + std::string(name) + "\x1b[22m \x1b[38;5;8m›\x1b[39m ";
    Invocation session = hexlore({"-j", first, "-j", second})
                             .set_env("NO_COLOR", "1")
                             .on_terminal({80, 24, true, true, false});
    session.steps.push_back({prompt, "q\r"});
    const RunResult result = run(session);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_FALSE(result.timed_out) << result;
    EXPECT_NE(result.terminal.find(prompt), std::string::npos) << result;
  }
}

}  // namespace
}  // namespace hexlore::testing
