// `console` end to end: commands piped in against QEMU (read, write and read back, save and
// diff, halt and continue on a counting register, monitor, commands that fail and the
// console going on), the run state it leaves the target in against a scripted server that
// records every request, and on a pseudo-terminal a watch that Ctrl-C ends; SIGTERM and
// SIGHUP while it waits for a line.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modes/chip/fake_server.hpp"
#include "modes/chip/json_lines.hpp"
#include "modes/chip/qemu_machine.hpp"
#include "package/tools.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";
const std::string kRamSvd = std::string(HEXLORE_TEST_DATA) + "/remote/ram-registers.svd";

std::string lines_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

class ConsoleAtQemu : public QemuTest {
 protected:
  // The console with `lines` piped in, in the json view.
  static RunResult console(const std::string& description, const std::vector<std::string>& lines,
                           const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"-j",       description,       "-f", "json", "console",
                                     "--remote", machine_->remote()};
    args.insert(args.end(), options.begin(), options.end());
    return run(hexlore(args).with_input(lines_of(lines)));
  }
};

TEST_F(ConsoleAtQemu, ReadsWritesAndReadsBackOnOneConnection) {
  RunResult result =
      console(kRamSvd, {"write PORT.CTRL =0", "write PORT.CTRL EN=ON MODE=FAST", "read PORT.CTRL",
                        "decode PORT.CTRL 0x1", "quit", "read PORT.CTRL"});
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 4U) << result;
  EXPECT_EQ(shown[1].name, "PORT.CTRL");
  EXPECT_EQ(shown[1].before, 0U);
  EXPECT_EQ(shown[1].value, 0x201U);
  // Read back as written, then decoded offline; nothing after the quit.
  EXPECT_EQ(shown[2].value, 0x201U);
  EXPECT_EQ(shown[2].before, std::nullopt);
  EXPECT_EQ(shown[3].value, 0x1U);
}

TEST_F(ConsoleAtQemu, HaltedByTheUserTheTargetStaysHaltedUntilContinue) {
  RunResult result = console(kBoardJson, {"halt", "read RAM.COUNTER", "read RAM.COUNTER",
                                          "watch --interval 0.1 --count 2 RAM.COUNTER", "continue",
                                          "watch --interval 0.1 --count 2 RAM.COUNTER"});
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<Shown> shown = shown_in_json(result.out);
  // Halted, the counting image does not move: the reads agree, and a watch shows its first
  // read alone. Let run, it counts between the watch's reads.
  ASSERT_EQ(shown.size(), 5U) << result;
  EXPECT_EQ(shown[1].value, shown[0].value);
  EXPECT_EQ(shown[2].value, shown[0].value);
  EXPECT_EQ(shown[2].before, std::nullopt);
  EXPECT_EQ(shown[4].before, shown[3].value);
  EXPECT_GT(shown[4].value, shown[3].value);
}

std::string file_text(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(ConsoleAtQemu, SavesSnapshotsThatDiffToNothingAgainstTheChip) {
  ScratchDir dir;
  const std::string all = dir.path().string() + "/all.txt";
  const std::string one = dir.path().string() + "/one.txt";
  RunResult result =
      console(kRamSvd, {"write PORT.CTRL =0x120000", "save " + all, "save " + one + " PORT.CTRL",
                        "diff " + all, "write PORT.CTRL DIV=0x34", "diff " + one,
                        "write PORT.CTRL =0x120000"});
  ASSERT_EQ(result.exit_code, 0) << result;
  // As `read ''` passes them over.
  EXPECT_EQ(result.err,
            "Skipped 2 registers whose read changes them or that are write-only (PORT.KICK, "
            "PORT.FIFO); --force reads them\n");
  // What -f pairs read writes.
  EXPECT_EQ(file_text(one), "0x20001000 0x00120000\n");
  const std::vector<Shown> shown = shown_in_json(result.out);
  // The three writes, and the one register that the second diff finds changed.
  ASSERT_EQ(shown.size(), 4U) << result;
  EXPECT_EQ(shown[2].name, "PORT.CTRL");
  EXPECT_EQ(shown[2].before, 0x120000U);
  EXPECT_EQ(shown[2].value, 0x340000U);
  // Every register `read ''` reads, each as the chip has it.
  RunResult live =
      run(hexlore({"-j", kRamSvd, "diff", "--live", "--remote", machine_->remote(), all}));
  ASSERT_EQ(live.exit_code, 0) << live;
  EXPECT_EQ(live.out, "") << live;
  RunResult listed = run(hexlore({"-j", kRamSvd, "read", "--list", ""}));
  ASSERT_EQ(listed.exit_code, 0) << listed;
  EXPECT_EQ(count_of(file_text(all), "\n"), count_of(listed.out, "\n")) << file_text(all);
  EXPECT_GT(count_of(file_text(all), "\n"), 1U);
}

TEST_F(ConsoleAtQemu, HandsMonitorCommandsToTheServerAndShowsTheirOutput) {
  RunResult result =
      console(kBoardJson, {"halt", "monitor system_reset", "monitor info registers"});
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  // Reset and halted: the core stands at the image's first instruction.
  EXPECT_NE(result.out.find("R15=00000008"), std::string::npos) << result;
}

TEST_F(ConsoleAtQemu, AFailedOrUnknownCommandIsOneErrorLineAndTheConsoleGoesOn) {
  RunResult result =
      console(kBoardJson, {"raed RAM.COUNTER", "read NOWHERE.STATE", "read", "write RAM.NOTHING =1",
                           "diff /no/such/file", "read RAM.COUNTER"});
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<std::string> errors = {
      "Error: Unknown command 'raed'; did you mean read? ('help' lists the commands)\n",
      "Error: Cannot read NOWHERE.STATE at 0x50000000: the target replied E14\n",
      "Error: read needs at least one TARGET\n",
  };
  std::size_t at = 0;
  for (const std::string& error : errors) {
    at = result.err.find(error, at);
    EXPECT_NE(at, std::string::npos) << error << result;
  }
  EXPECT_EQ(count_of(result.err, "Error: "), 5U) << result;
  EXPECT_EQ(shown_in_json(result.out).size(), 1U) << result;
}

// What the console asks of a server that answers every request: every packet, in order,
// "^C" for an interrupt.
std::string requests_answered(ServerSide& side) {
  std::string seen;
  for (std::string packet = side.next_packet(); !packet.empty(); packet = side.next_packet()) {
    seen += (seen.empty() ? "" : " ") + (packet == "\x03" ? std::string("^C") : packet);
    if (packet == "\x03") {
      side.reply("T02");
    } else if (packet.starts_with("m")) {
      side.reply("2a000000");
    } else if (packet.starts_with("D")) {
      side.reply("OK");
    } else if (packet.starts_with("qRcmd")) {
      side.reply("O6f6b0a");
      side.reply("OK");
    }
  }
  return seen;
}

// The target runs between commands and is stopped for each one that asks the server
// anything; halted by the user it stays so, and the end leaves it as it is: detached, or,
// halted by the user or with --halt, without the detach.
TEST(ConsoleRunState, StopsTheTargetForEachCommandAndLeavesItAsItIsAtTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> options;
    std::string requests;
  };
  const std::vector<Case> cases = {
      {"read, then the end of the input", {"read RAM.COUNTER"}, {}, "c ^C m20000100,4 c ^C D"},
      {"quit", {"quit", "read RAM.COUNTER"}, {}, "c ^C D"},
      {"halt, read, continue",
       {"halt", "read RAM.COUNTER", "continue", "decode RAM.COUNTER 1"},
       {},
       "c ^C m20000100,4 c ^C D"},
      {"halted at the end", {"halt", "read RAM.COUNTER"}, {}, "c ^C m20000100,4"},
      {"--halt", {"monitor reset"}, {"--halt"}, "c ^C qRcmd,7265736574 c ^C"},
      {"offline only", {"decode 0x20000100 5", "help"}, {}, "c ^C D"},
  };
  for (const Case& c : cases) {
    std::string requests;
    FakeServer server([&](ServerSide& side) {
      open_session(side);
      requests = requests_answered(side);
    });
    std::vector<std::string> args = {"-j", kBoardJson, "console", "--remote", server.remote()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult result = run(hexlore(args).with_input(lines_of(c.lines)));
    server.wait();
    EXPECT_EQ(result.exit_code, 0) << c.name << "\n" << result;
    EXPECT_EQ(requests, c.requests) << c.name;
  }
}

// SIGTERM or SIGHUP while the console waits for a line, typed at the prompt or piped in (and
// SIGINT piped in, where no editor gives the line up), ends the console as it does after a
// command: the session's clean end (the detach, or none after `halt`), the terminal's modes
// back, and then the process's end by that signal.
TEST(ConsoleSignals, AnEndingSignalAtThePromptEndsTheSessionCleanlyAndThenTheProcess) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string requests;
  };
  const std::vector<Case> cases = {
      {"running", {"read RAM.COUNTER"}, "c ^C m20000100,4 c ^C D"},
      {"halted", {"halt", "read RAM.COUNTER"}, "c ^C m20000100,4"},
  };
  const std::string read_shown = "\"register\":\"COUNTER\"";
  for (const Case& c : cases) {
    for (const bool typed : {true, false}) {
      for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        if (typed && signal == SIGINT) continue;
        const std::string name =
            std::string(c.name) + (typed ? ", typed, " : ", piped, ") + strsignal(signal);
        std::string requests;
        FakeServer server([&](ServerSide& side) {
          open_session(side);
          requests = requests_answered(side);
        });
        Invocation invocation =
            hexlore({"-j", kBoardJson, "-f", "json", "console", "--remote", server.remote()})
                .set_env("NO_COLOR", "1")
                .on_terminal({200, 24, typed, true, true});
        // The signal comes once the read's record is out: on a terminal when the prompt is
        // drawn again after it, from a pipe while the console waits for a line that the
        // pipe, kept open, never brings.
        if (typed) {
          for (const std::string& line : c.lines) {
            invocation.steps.push_back({"? board console", line + "\r"});
          }
          invocation.steps.push_back({read_shown, ""});
          invocation.steps.push_back({"? board console", "", signal});
        } else {
          invocation.with_input(lines_of(c.lines));
          invocation.keep_input_open = true;
          invocation.steps.push_back({read_shown, "", signal});
        }
        RunResult result = run(invocation);
        server.wait();
        EXPECT_FALSE(result.timed_out) << name << "\n" << result;
        EXPECT_EQ(result.signal, signal) << name << "\n" << result;
        EXPECT_EQ(requests, c.requests) << name;
        EXPECT_EQ(result.terminal_restored, true) << name << "\n" << result;
      }
    }
  }
}

TEST(ConsoleRunState, ALostConnectionEndsTheConsoleWithItsError) {
  FakeServer server([](ServerSide& side) {
    open_session(side);
    EXPECT_EQ(side.next_packet(), "c");
    EXPECT_EQ(side.next_packet(), "\x03");
    side.reply("T02");
    EXPECT_EQ(side.next_packet(), "m20000100,4");
    // Gone without an answer.
  });
  RunResult result = run(hexlore({"-j", kBoardJson, "console", "--remote", server.remote()})
                             .with_input(lines_of({"read RAM.COUNTER", "read RAM.COUNTER"})));
  server.wait();
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "Error: " + server.remote() + ": the server closed the connection\n");
  EXPECT_EQ(result.out, "");
}

// On a terminal: the prompt, a watch that Ctrl-C ends while the console goes on, and Ctrl-D,
// after which the target runs on (detached, it counts on while nothing reads it).
TEST_F(ConsoleAtQemu, CtrlCEndsAWatchAndTheConsoleGoesOnUntilCtrlD) {
  ScratchDir state;
  Invocation invocation =
      hexlore({"-j", kBoardJson, "-f", "json", "console", "--remote", machine_->remote()})
          .set_env("NO_COLOR", "1")
          .set_env("XDG_STATE_HOME", state.path().string())
          .on_terminal({200, 24, true, true, false});
  invocation.steps = {
      {"'help' lists the commands", "watch --interval 0.05 RAM.COUNTER\r"},
      {"\"before\"", "\x03"},
      {"? board console", "read RAM.COUNTER\r"},
      // The read's record, then the prompt after it.
      {"\"register\":\"COUNTER\"", ""},
      {"? board console", "\x04"},
  };
  RunResult result = run(invocation);
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.terminal_restored, true) << result;
  const std::size_t ctrl_c = result.terminal.find("^C");
  ASSERT_NE(ctrl_c, std::string::npos) << result;
  const std::size_t read = result.terminal.find("read RAM.COUNTER", ctrl_c);
  ASSERT_NE(read, std::string::npos) << result;
  EXPECT_NE(result.terminal.find("\"register\":\"COUNTER\"", read), std::string::npos) << result;
  // The lines typed are kept apart from the decode prompt's.
  std::ifstream history(state.path().string() + "/hexlore/console-history");
  std::stringstream kept;
  kept << history.rdbuf();
  EXPECT_EQ(kept.str(), "watch --interval 0.05 RAM.COUNTER\nread RAM.COUNTER\n");
  EXPECT_FALSE(std::ifstream(state.path().string() + "/hexlore/history").good());
}

}  // namespace
}  // namespace hexlore::testing
