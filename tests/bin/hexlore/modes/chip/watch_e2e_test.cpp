// `watch` end to end: against QEMU's gdb server running an image whose counter moves, and
// against a fake server whose values and packets the test sets, so that the output can be
// compared with what decode and diff show for the same values.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "diff_output.hpp"
#include "fake_server.hpp"
#include "held_port.hpp"
#include "json_lines.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";
const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";

std::ptrdiff_t occurrences(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
}

using WatchQemu = QemuTest;

TEST_F(WatchQemu, ShowsTheFirstReadWholeThenWhatChangedWhileTheTargetRan) {
  RunResult result =
      run(hexlore({"-j", kBoardJson, "-d", "-f", "json", "watch", "--remote", machine_->remote(),
                   "--interval", "0.1", "--count", "3", "RAM.COUNTER", "VECTORS.RESET"}));
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<Shown> shown = shown_in_json(result.out);
  // Both registers at first, in address order; then only the counter, which the image
  // keeps counting up while the target runs.
  ASSERT_EQ(shown.size(), 4U) << result.out;
  EXPECT_EQ(shown[0].name, "VECTORS.RESET");
  EXPECT_EQ(shown[0].value, 0x9U);
  EXPECT_FALSE(shown[0].before);
  EXPECT_EQ(shown[1].name, "RAM.COUNTER");
  EXPECT_FALSE(shown[1].before);
  for (std::size_t i = 2; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].name, "RAM.COUNTER");
    ASSERT_TRUE(shown[i].before);
    EXPECT_EQ(*shown[i].before, shown[i - 1].value);
    EXPECT_GT(shown[i].value, *shown[i].before);
  }
  // Three reads, the target let run and stopped again between them, and a detach.
  EXPECT_EQ(occurrences(result.err, "-> m20000100,4\n"), 3) << result.err;
  EXPECT_EQ(occurrences(result.err, "-> c\n"), 2) << result.err;
  EXPECT_EQ(occurrences(result.err, "-> \\^C\n"), 2) << result.err;
  EXPECT_NE(result.err.find("-> D"), std::string::npos) << result.err;
  // The target runs on after the watch: its counter is past the last value shown.
  const auto words = machine_->gdb_words({kCounterAddress, kCounterAddress});
  ASSERT_TRUE(words && (*words)[1]);
  EXPECT_GT(*(*words)[1], shown.back().value);
}

TEST_F(WatchQemu, ATimerCountsDownBetweenReads) {
  RunResult result =
      run(hexlore({"-j", kBoardSvd, "-f", "json", "watch", "--remote", machine_->remote(),
                   "--interval", "0.05", "--count", "2", "^TIMER0\\.(VALUE|CTRL)$"}));
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 3U) << result.out;
  EXPECT_EQ(shown[0].name, "TIMER0.CTRL");
  EXPECT_EQ(shown[2].name, "TIMER0.VALUE");
  ASSERT_TRUE(shown[2].before);
  EXPECT_LT(shown[2].value, *shown[2].before);
}

// A session in which the fake server answers each read of 0x40000000 (TIMER0.CTRL) and
// 0x40000008 (TIMER0.RELOAD) with the next of `values`, a pair per round, and checks that
// the target is let run and stopped between rounds.
void serve_rounds(ServerSide& side, const std::vector<std::pair<std::string, std::string>>& values,
                  std::string& last) {
  open_session(side);
  for (std::size_t round = 0; round < values.size(); ++round) {
    if (round > 0) {
      side.expect("c");
      side.expect("\x03");
      side.reply("T02");
    }
    side.expect("m40000000,4");
    side.reply(values[round].first);
    side.expect("m40000008,4");
    side.reply(values[round].second);
  }
  last = side.next_packet();
  side.reply("OK");
}

TEST(WatchViews, ShowEachChangeAsDiffShowsItAndTheFirstReadAsDecodeShowsIt) {
  const std::vector<std::vector<std::string>> views = {
      {}, {"-f", "fields"}, {"-f", "json"}, {"--color", "always", "-w", "40"}};
  for (const auto& view : views) {
    std::string last;
    FakeServer server([&](ServerSide& side) {
      // CTRL 1, 1, 5; RELOAD 0x100, 0x80, 0x80: one change in each later round.
      serve_rounds(side,
                   {{"01000000", "00010000"}, {"01000000", "80000000"}, {"05000000", "80000000"}},
                   last);
    });
    std::vector<std::string> args = {"-j", kBoardSvd};
    args.insert(args.end(), view.begin(), view.end());
    args.insert(args.end(), {"watch", "--remote", "127.0.0.1:" + std::to_string(server.port()),
                             "--interval", "0.01", "--count", "3", "TIMER0.RELOAD", "0x40000000"});
    RunResult result = run(hexlore(args));
    ASSERT_EQ(result.exit_code, 0) << result;
    std::string expected;
    for (const auto& [address, value] : {std::pair{"0x40000000", "1"}, {"0x40000008", "0x100"}}) {
      std::vector<std::string> decode = {"-j", kBoardSvd};
      decode.insert(decode.end(), view.begin(), view.end());
      decode.insert(decode.end(), {"decode", address, value});
      expected += run(hexlore(decode)).out;
    }
    expected += diff_output(kBoardSvd, view, 0x40000008, 0x100, 0x80);
    expected += diff_output(kBoardSvd, view, 0x40000000, 1, 5);
    EXPECT_EQ(result.out, expected) << "view: " << (view.empty() ? "table" : view[1]);
    EXPECT_EQ(last, "D");
  }
}

TEST(WatchSignals, EndTheWatchWithADetachAndTheSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::vector<std::string> after_signal;
    FakeServer server([&](ServerSide& side) {
      open_session(side);
      side.expect("m40000000,4");
      side.reply("01000000");
      side.expect("c");
      // The target runs until the signal: then it is stopped and detached.
      after_signal.push_back(side.next_packet());
      side.reply("T02");
      after_signal.push_back(side.next_packet());
      side.reply("OK");
    });
    Invocation invocation =
        hexlore({"-j", kBoardSvd, "-d", "watch", "--remote",
                 "127.0.0.1:" + std::to_string(server.port()), "--interval", "30", "TIMER0.CTRL"});
    invocation.on_terminal();
    // The signal comes once the target runs, as the log on the terminal says.
    invocation.steps = {{"-> c", "", signal}};
    RunResult result = run(invocation);
    EXPECT_EQ(result.signal, signal) << result;
    EXPECT_EQ(after_signal, (std::vector<std::string>{"\x03", "D"})) << result;
  }
}

TEST(WatchFailures, EndWithOneErrorLineStatusOneAndADetach) {
  std::string last;
  FakeServer refusing([&](ServerSide& side) {
    open_session(side);
    side.expect("m40000000,4");
    side.reply("01000000");
    side.expect("c");
    side.expect("\x03");
    side.reply("T02");
    side.expect("m40000000,4");
    side.reply("E14");
    last = side.next_packet();
    side.reply("OK");
  });
  RunResult refused = run(hexlore({"-j", kBoardSvd, "-f", "json", "watch", "--remote",
                                   "127.0.0.1:" + std::to_string(refusing.port()), "--interval",
                                   "0.01", "TIMER0.CTRL"}));
  EXPECT_EQ(refused.exit_code, 1) << refused;
  EXPECT_EQ(refused.err, "Error: Cannot read TIMER0.CTRL at 0x40000000: the target replied E14\n");
  EXPECT_EQ(shown_in_json(refused.out).size(), 1U) << refused.out;
  EXPECT_EQ(last, "D");

  const HeldPort nobody(HeldPort::Kind::Refusing);
  const std::string closed = nobody.remote();
  RunResult unreachable =
      run(hexlore({"-j", kBoardSvd, "watch", "--remote", closed, "TIMER0.CTRL"}));
  EXPECT_EQ(unreachable.exit_code, 1) << unreachable;
  EXPECT_EQ(unreachable.err,
            "Error: Cannot connect to " + closed + ": Connection refused (os error 111)\n");
}

TEST(WatchFailures, RejectsABadIntervalOrCountOnTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--interval", "0"}, "'--interval <SECONDS>': the seconds must be more than 0"},
      {{"--interval", "often"}, "expected a number of seconds"},
      {{"--count", "0"}, "'--count <N>': the count must be at least 1"},
      {{"--count", "-1"}, "--count"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kBoardSvd, "watch"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("TIMER0.CTRL");
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result;
    EXPECT_NE(result.err.find("Usage: hexlore watch"), std::string::npos) << result;
  }
}

}  // namespace
}  // namespace hexlore::testing
