// read --list end to end: the registers the targets name, listed as read would read them and
// without a server, in text and json, with read's rules for registers whose read has side
// effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_port.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";
const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";
const std::string kSideEffectsSvd = std::string(HEXLORE_TEST_DATA) + "/remote/side-effects.svd";

struct Case {
  std::string description;
  std::vector<std::string> args;  // after "read --list"
  std::string out;
  std::string err;
};

TEST(ReadList, ListsTheRegistersTheTargetsNameInReadsOrderWithoutAServer) {
  const std::vector<Case> cases = {
      // A pattern, a name in other case, an address; each register once, in address order.
      {kBoardSvd,
       {"^TIMER0\\.(RELOAD|CTRL)$", "uart0.ctrl", "0x40000000", "0x40004008"},
       "0x40000000 4 TIMER0.CTRL\n0x40000008 4 TIMER0.RELOAD\n0x40004008 4 UART0.CTRL\n",
       "uart0.ctrl taken as UART0.CTRL\n"},
      // The size in bytes of each register's width.
      {kBoardSvd,
       {"^UART0\\.DATA$", "^SPI\\.SP(STAT|DAT)$"},
       "0x40004000 1 UART0.DATA\n0x40027000 2 SPI.SPSTAT\n0x40027002 2 SPI.SPDAT\n",
       ""},
      {kBoardJson,
       {"^VECTORS\\."},
       "0x00000000 4 VECTORS.SP\n0x00000001 1 VECTORS.SP_BYTE1\n0x00000002 2 VECTORS.SP_HIGH\n"
       "0x00000004 4 VECTORS.RESET\n",
       ""},
      // Registers whose read has side effects are left out, and said to be, as read does.
      {kSideEffectsSvd,
       {"."},
       "0x00000000 4 VECTORS.SP\n",
       "Skipped 3 registers whose read changes them or that are write-only (VECTORS.RESET, "
       "RAM.COUNTER, RAM.DOOR); --force reads them\n"},
      {kSideEffectsSvd,
       {"--force", "."},
       "0x00000000 4 VECTORS.SP\n0x00000004 4 VECTORS.RESET\n0x20000100 4 RAM.COUNTER\n"
       "0x20000104 4 RAM.DOOR\n",
       ""},
      {kBoardSvd,
       {"TIMER0.INTCLEAR"},
       "",
       "Error: 'TIMER0.INTCLEAR' names only registers that are write-only (TIMER0.INTCLEAR); "
       "--force reads them\n"},
      {kBoardSvd,
       {"TIMER0.CTLR"},
       "",
       "Error: No register matches 'TIMER0.CTLR'; did you mean TIMER0.CTRL?\n"},
  };
  // Nothing listens where --remote points: a listing that connected would fail.
  const HeldPort nobody(HeldPort::Kind::Refusing);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j",     c.description, "read",
                                     "--list", "--remote",    nobody.remote()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, c.err.starts_with("Error:") ? 1 : 0) << result;
    EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(result.err, c.err) << ::testing::PrintToString(c.args);
  }
}

TEST(ReadList, GivesOneObjectALineInJson) {
  RunResult result =
      run(hexlore({"-j", kBoardSvd, "-f", "json", "read", "--list", "^UART0\\.(CTRL|DATA)$"}));
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out,
            "{\"address\":\"0x40004000\",\"size\":1,\"name\":\"UART0.DATA\"}\n"
            "{\"address\":\"0x40004008\",\"size\":4,\"name\":\"UART0.CTRL\"}\n");
  // The other views list as the table does: a listing has no values for them to show.
  for (const std::string format : {"fields", "pairs", "line"}) {
    RunResult text =
        run(hexlore({"-j", kBoardSvd, "-f", format, "read", "--list", "^UART0\\.(CTRL|DATA)$"}));
    EXPECT_EQ(text.out, "0x40004000 1 UART0.DATA\n0x40004008 4 UART0.CTRL\n") << format;
  }
}

}  // namespace
}  // namespace hexlore::testing
