// watch --until and --timestamps end to end: against QEMU's timer, which counts down while
// the target runs, and against a fake server whose values the test sets read by read, so
// that the read a condition is first met at is known.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "diff_output.hpp"
#include "fake_server.hpp"
#include "json_lines.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";

std::vector<std::string> watch_args(const std::string& remote, std::vector<std::string> options) {
  std::vector<std::string> args = {"-j",    kBoardSvd,  "-d",   "-f",         "json",
                                   "watch", "--remote", remote, "--interval", "0.05"};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

using WatchUntilQemu = QemuTest;

TEST_F(WatchUntilQemu, EndsAtTheFirstReadThatMeetsTheConditionsWithoutShowingTheirRegisters) {
  // The timer is enabled from the start: the first read meets both conditions. TIMER0.CTRL
  // is read for them, not shown, as no target names it.
  RunResult result = run(hexlore(watch_args(
      machine_->remote(), {"--until", "TIMER0.CTRL.ENABLE==Enable", "--until",
                           "TIMER0.RELOAD==0xffffffff", "--timeout-after", "20", "TIMER0.VALUE"})));
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 1U) << result.out;
  EXPECT_EQ(shown[0].name, "TIMER0.VALUE");
  EXPECT_NE(result.err.find("-> m40000000,4\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("-> m40000008,4\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("-> c\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("-> D"), std::string::npos) << result.err;
}

TEST_F(WatchUntilQemu, FailsNamingTheFirstUnmetConditionWhenTheTimeOrTheCountRunsOut) {
  struct Case {
    std::vector<std::string> options;
    std::string error;
    std::size_t reads;  // 0: as many as the time allows, more than one
  };
  const std::vector<Case> cases = {
      {{"--until", "TIMER0.CTRL.ENABLE==Disable", "--timeout-after", "0.2"},
       "Error: TIMER0.CTRL.ENABLE is still Enable after 0.2 s\n",
       0},
      {{"--until", "TIMER0.CTRL.ENABLE==1", "--until", "TIMER0.CTRL.EXTIN!=0", "--count", "3"},
       "Error: TIMER0.CTRL.EXTIN is still 0 after 3 reads\n",
       3},
      {{"--until", "TIMER0.RELOAD==0x0", "--count", "1", "--timeout-after", "20"},
       "Error: TIMER0.RELOAD is still 0xffffffff after 1 read\n",
       1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("TIMER0.VALUE");
    RunResult result = run(hexlore(watch_args(machine_->remote(), options)));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_TRUE(result.err.ends_with(c.error)) << result.err;
    EXPECT_EQ(result.err.find("Error:"), result.err.rfind("Error:")) << result.err;
    // Every read until then is shown: the value counts down, so each read shows a change.
    const std::vector<Shown> shown = shown_in_json(result.out);
    if (c.reads != 0) {
      EXPECT_EQ(shown.size(), c.reads) << result.out;
    } else {
      EXPECT_GT(shown.size(), 1U) << result.out;
    }
  }
}

TEST_F(WatchUntilQemu, StampsEachReadWithTheTimeSinceTheFirst) {
  RunResult text =
      run(hexlore({"-j", kBoardSvd, "-f", "line", "watch", "--remote", machine_->remote(),
                   "--interval", "0.05", "--count", "3", "--timestamps", "TIMER0.VALUE"}));
  ASSERT_EQ(text.exit_code, 0) << text;
  static const std::regex stamp_then_register(R"(\+(\d+\.\d{6})\nTIMER0\.VALUE [^\n]*\n)");
  std::vector<double> times;
  for (auto it = std::sregex_iterator(text.out.begin(), text.out.end(), stamp_then_register);
       it != std::sregex_iterator(); ++it) {
    times.push_back(std::stod((*it)[1]));
  }
  ASSERT_EQ(times.size(), 3U) << text.out;
  EXPECT_EQ(times[0], 0.0);
  EXPECT_GE(times[1], 0.05);
  EXPECT_GT(times[2], times[1] + 0.04);

  RunResult json = run(
      hexlore(watch_args(machine_->remote(), {"--count", "3", "--timestamps", "TIMER0.VALUE"})));
  ASSERT_EQ(json.exit_code, 0) << json;
  static const std::regex record_time(
      R"re(\{"peripheral":"TIMER0"[^\n]*,"time":(\d+\.\d{6})\}\n)re");
  times.clear();
  for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), record_time);
       it != std::sregex_iterator(); ++it) {
    times.push_back(std::stod((*it)[1]));
  }
  ASSERT_EQ(times.size(), 3U) << json.out;
  EXPECT_EQ(times[0], 0.0);
  EXPECT_LT(times[1], times[2]);
}

// A fake server's session in which each round reads the registers at `addresses` in order,
// answered by the round's values; the target is let run and stopped between rounds.
void serve(ServerSide& side, const std::vector<std::string>& addresses,
           const std::vector<std::vector<std::string>>& rounds, std::string& last) {
  open_session(side);
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    if (round > 0) {
      side.expect("c");
      side.expect("\x03");
      side.reply("T02");
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      side.expect("m" + addresses[i] + ",4");
      side.reply(rounds[round][i]);
    }
  }
  last = side.next_packet();
  side.reply("OK");
}

TEST(WatchUntil, EndsAtTheReadThatMeetsAllConditionsAndReadsTheirRegistersAfterTheTargets) {
  std::string last;
  // TIMER0.RELOAD (shown) 0x100, 0x80, 0x80, 0x40; TIMER0.CTRL (for the conditions) 1, 5, 9,
  // 9: ENABLE is 1 throughout, the whole register 9 from the third read on.
  FakeServer server([&](ServerSide& side) {
    serve(side, {"40000008", "40000000"},
          {{"00010000", "01000000"}, {"80000000", "05000000"}, {"80000000", "09000000"}}, last);
  });
  RunResult result = run(
      hexlore({"-j", kBoardSvd, "watch", "--remote", server.remote(), "--interval", "0.01",
               "--until", "TIMER0.CTRL.ENABLE==1", "--until", "TIMER0.CTRL==9", "TIMER0.RELOAD"}));
  server.wait();
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  const std::string expected =
      run(hexlore({"-j", kBoardSvd, "decode", "0x40000008", "0x100"})).out +
      diff_output(kBoardSvd, {}, 0x40000008, 0x100, 0x80);
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(last, "D");
}

TEST(WatchUntil, StampsTheTextViewsWithALineBeforeEachReadThatShowsSomething) {
  for (const std::vector<std::string>& view :
       {std::vector<std::string>{}, {"-f", "fields"}, {"-f", "pairs"}}) {
    std::string last;
    // 0x100, 0x100 (nothing shown), 0x80.
    FakeServer server([&](ServerSide& side) {
      serve(side, {"40000008"}, {{"00010000"}, {"00010000"}, {"80000000"}}, last);
    });
    std::vector<std::string> args = {"-j", kBoardSvd};
    args.insert(args.end(), view.begin(), view.end());
    args.insert(args.end(), {"watch", "--remote", server.remote(), "--interval", "0.01", "--count",
                             "3", "--timestamps", "TIMER0.RELOAD"});
    RunResult result = run(hexlore(args));
    server.wait();
    ASSERT_EQ(result.exit_code, 0) << result;
    static const std::regex stamp(R"(\+\d+\.\d{6}\n)");
    std::vector<std::string> stamps;
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), stamp);
         it != std::sregex_iterator(); ++it) {
      stamps.push_back(it->str());
    }
    ASSERT_EQ(stamps.size(), 2U) << result.out;
    EXPECT_EQ(stamps[0], "+0.000000\n");
    EXPECT_TRUE(result.out.starts_with(stamps[0])) << result.out;
    std::vector<std::string> decode = {"-j", kBoardSvd};
    decode.insert(decode.end(), view.begin(), view.end());
    decode.insert(decode.end(), {"decode", "0x40000008", "0x100"});
    const std::string first = run(hexlore(decode)).out;
    EXPECT_EQ(result.out,
              stamps[0] + first + stamps[1] + diff_output(kBoardSvd, view, 0x40000008, 0x100, 0x80))
        << "view: " << (view.empty() ? "table" : view[1]);
  }
}

TEST(WatchUntil, RefusesBadConditionsBeforeConnecting) {
  struct Case {
    std::string condition;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"TIMER0.CTRL.ENABL==1", "Error: No field TIMER0.CTRL.ENABL; did you mean ENABLE?\n"},
      {"TIMER0.CTRL.ENABLE==On",
       "Error: Field ENABLE has no value named 'On'; its values are Disable, Enable\n"},
      {"TIMER0.CTRL.ENABLE==2", "Error: 2 does not fit ENABLE (bit 0, at most 0x1)\n"},
      {"TIMER0.CTRL.ENABLE=1",
       "Error: Invalid condition 'TIMER0.CTRL.ENABLE=1': expected "
       "PERIPHERAL.REGISTER.FIELD==VALUE or !=VALUE, or PERIPHERAL.REGISTER==VALUE for the whole "
       "register\n"},
      // A register whose read changes it is read for a condition only with --force, as for
      // a target.
      {"TIMER0.INTCLEAR==0",
       "Error: The condition 'TIMER0.INTCLEAR==0' names a register that is write-only "
       "(TIMER0.INTCLEAR); --force reads it\n"},
  };
  for (const Case& c : cases) {
    // No server listens there: a condition that passed would fail to connect.
    RunResult result = run(hexlore({"-j", kBoardSvd, "watch", "--remote", "127.0.0.1:1", "--until",
                                    c.condition, "TIMER0.VALUE"}));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, c.error);
  }
  RunResult unbounded =
      run(hexlore({"-j", kBoardSvd, "watch", "--timeout-after", "1", "TIMER0.VALUE"}));
  EXPECT_EQ(unbounded.exit_code, 2) << unbounded;
  EXPECT_TRUE(unbounded.err.starts_with("error: --timeout-after needs --until\n")) << unbounded;
}

}  // namespace
}  // namespace hexlore::testing
