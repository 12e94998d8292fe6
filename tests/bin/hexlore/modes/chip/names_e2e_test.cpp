// Names at the chip, end to end: read, write and watch offer the closest name for a plain
// name that matches nothing, before any server is asked, and take a plain name given in
// other case for the one register it names, with a note, as decode does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_port.hpp"
#include "json_lines.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";

TEST(ChipNames, OfferTheClosestNameForAPlainNameThatMatchesNothing) {
  // Nothing listens there: every one of these is found before a server is asked.
  const HeldPort refusing(HeldPort::Kind::Refusing);
  struct Case {
    std::vector<std::string> arguments;  // the subcommand and its arguments
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"read", "TIMER0.CTLR"},
       "Error: No register matches 'TIMER0.CTLR'; did you mean TIMER0.CTRL?\n"},
      {{"watch", "^TIMER0\\.CTRL$", "TIMER2.CTRL"},
       "Error: No register matches 'TIMER2.CTRL'; did you mean TIMER0.CTRL or TIMER1.CTRL?\n"},
      {{"write", "UART0.CTLR", "TXEN=1"},
       "Error: Couldn't find register named 'UART0.CTLR'; did you mean UART0.CTRL?\n"},
      // A pattern is no name: nothing is offered for it.
      {{"read", "^TIMER0\\.CTLR$"}, "Error: No register matches '^TIMER0\\.CTLR$'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kBoardSvd, c.arguments.front(), "--remote",
                                     refusing.remote()};
    args.insert(args.end(), c.arguments.begin() + 1, c.arguments.end());
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

using ChipNamesAtQemu = QemuTest;

TEST_F(ChipNamesAtQemu, TakeAPlainNameInOtherCaseWithANote) {
  struct Case {
    std::vector<std::string> arguments;  // the subcommand, then its targets
    std::vector<std::string> names;      // of the registers shown
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"read", "timer0.reload", "UART0.ctrl", "^TIMER0\\.CTRL$"},
       {"TIMER0.CTRL", "TIMER0.RELOAD", "UART0.CTRL"},
       "timer0.reload taken as TIMER0.RELOAD\nUART0.ctrl taken as UART0.CTRL\n"},
      // A register name that one register alone has.
      {{"watch", "--count", "1", "timer0.value", "wdogload"},
       {"TIMER0.VALUE", "WDT.WDOGLOAD"},
       "timer0.value taken as TIMER0.VALUE\nwdogload taken as WDT.WDOGLOAD\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {
        "-j", kBoardSvd, "-f", "json", c.arguments.front(), "--remote", machine_->remote()};
    args.insert(args.end(), c.arguments.begin() + 1, c.arguments.end());
    RunResult result = run(hexlore(args));
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, c.err);
    std::vector<std::string> names;
    for (const Shown& shown : shown_in_json(result.out)) names.push_back(shown.name);
    EXPECT_EQ(names, c.names) << result.out;
  }
}

}  // namespace
}  // namespace hexlore::testing
