// The access of SVD fields end to end: the views show a field's access where it differs from
// its register's, write refuses a read-only field and a value its write constraint forbids
// before any server is asked, and encode, which writes nothing, only notes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bin/hexlore/modes/chip/held_port.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// UART0.CTRL: EN (0), MODE (3:1, range 0 to 3), SPEED (5:4, its values SLOW and FAST only),
// KEEP (6, written as read), DONE (7, read-only). XOSC.STATUS: ENABLED (12), STABLE (31,
// read-only), in read-write registers.
const std::string kChip = HEXLORE_TEST_DATA "/svd/access.svd";

RunResult decode(const std::string& format, const std::string& addr, const std::string& value) {
  return run(hexlore({"-j", kChip, "-f", format, "decode", addr, value}));
}

TEST(FieldAccess, TheFieldsViewShowsAnAccessThatDiffersFromTheRegisters) {
  EXPECT_EQ(decode("fields", "0x40024004", "0x80001000").out,
            "STATUS // 0x40024004: 0x80001000\n"
            "  XOSC · read-write · 32-bit · reset 0x00000000\n"
            "  31       STABLE   0x1    read-only\n"
            "  30 - 13  ?        0x0\n"
            "  12       ENABLED  0x1\n"
            "  11 - 0   ?        0x0\n\n");
  // The meanings before an access are padded to the widest.
  EXPECT_EQ(decode("fields", "0x40000000", "0x93").out,
            "CTRL // 0x40000000: 0x00000093\n"
            "  UART0 · read-write · 32-bit · reset 0x00000000\n"
            "  31 - 8  ?      0x0\n"
            "  7       DONE   0x1        read-only\n"
            "  6       KEEP   0x0\n"
            "  5 - 4   SPEED  0x1  FAST\n"
            "  3 - 1   MODE   0x1\n"
            "  0       EN     0x1\n\n");
}

TEST(FieldAccess, TheJsonViewGivesEveryFieldRowItsAccess) {
  EXPECT_EQ(decode("json", "0x40024004", "0x80001000").out,
            R"({"peripheral":"XOSC","register":"STATUS","address":"0x40024004",)"
            R"("value":"0x80001000","width":32,"access":"read-write",)"
            R"("reset_value":"0x00000000","rows":[)"
            R"({"kind":"field","high":31,"low":31,"name":"STABLE","value":"0x1",)"
            R"("meaning":null,"access":"read-only"},)"
            R"({"kind":"reserved","high":30,"low":13,"value":"0x0"},)"
            R"({"kind":"field","high":12,"low":12,"name":"ENABLED","value":"0x1",)"
            R"("meaning":null,"access":"read-write"},)"
            R"({"kind":"reserved","high":11,"low":0,"value":"0x0"}]})"
            "\n");
}

struct Forbidden {
  std::vector<std::string> assignments;
  std::string why;
};

const std::vector<Forbidden> kForbidden = {
    {{"XOSC.STATUS", "STABLE=1"}, "XOSC.STATUS.STABLE is read-only"},
    {{"UART0.CTRL", "MODE=5"}, "5 is outside the range 0 to 3 that UART0.CTRL.MODE allows"},
    {{"UART0.CTRL", "SPEED=3"}, "3 is not one of SPEED's values; they are SLOW, FAST"},
};

TEST(FieldAccess, WriteRefusesBeforeAnyServerIsAsked) {
  // Nothing answers there: a write that got as far as the server would fail to connect.
  const HeldPort refusing(HeldPort::Kind::Refusing);
  for (const Forbidden& c : kForbidden) {
    for (const bool dry_run : {false, true}) {
      std::vector<std::string> args = {"-j", kChip, "write", "--remote", refusing.remote()};
      args.insert(args.end(), c.assignments.begin(), c.assignments.end());
      if (dry_run) args.emplace_back("--dry-run");
      const RunResult result = run(hexlore(args));
      SCOPED_TRACE(c.why);
      EXPECT_EQ(result.exit_code, 1) << result;
      EXPECT_EQ(result.out, "") << result;
      EXPECT_EQ(result.err, "Error: " + c.why + "\n") << result;
    }
  }
}

TEST(FieldAccess, EncodeBuildsTheValueAndNotesWhatAWriteWouldRefuse) {
  for (const Forbidden& c : kForbidden) {
    std::vector<std::string> args = {"-j", kChip, "encode"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    const RunResult result = run(hexlore(args));
    SCOPED_TRACE(c.why);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_NE(result.out, "") << result;
    EXPECT_EQ(result.err, "note: " + c.why + "\n") << result;
  }
  // A refused assignment is the one thing said: no note goes before the error.
  const RunResult several = run(
      hexlore({"-j", kChip, "encode", "UART0.CTRL", "DONE=1", "MODE=3", "SPEED=FAST", "MODE=4"}));
  EXPECT_EQ(several.err, "Error: Field MODE is given twice\n") << several;
  // Each forbidden field is noted, in the order given; allowed values are not.
  const RunResult two =
      run(hexlore({"-j", kChip, "encode", "UART0.CTRL", "DONE=1", "MODE=3", "SPEED=2", "EN=1"}));
  EXPECT_EQ(two.exit_code, 0) << two;
  EXPECT_EQ(two.out.substr(0, two.out.find('\n')), "CTRL // 0x40000000: 0x000000a7") << two;
  EXPECT_EQ(two.err,
            "note: UART0.CTRL.DONE is read-only\n"
            "note: 2 is not one of SPEED's values; they are SLOW, FAST\n")
      << two;
}

}  // namespace
}  // namespace hexlore::testing
