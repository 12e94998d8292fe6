// `read` end to end: against QEMU's gdb server, checked against what gdb reads at the same
// addresses, and against servers that are not there or do not answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "fake_server.hpp"
#include "held_port.hpp"
#include "json_lines.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// The board vendor's own description of the machine's peripherals, unchanged.
const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";
const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";
// VECTORS.SP, and three registers whose read has side effects: VECTORS.RESET (clear),
// RAM.COUNTER (a field that a read modifies) and RAM.DOOR (write-only).
const std::string kSideEffectsSvd = std::string(HEXLORE_TEST_DATA) + "/remote/side-effects.svd";

class ReadFromQemu : public QemuTest {
 protected:
  static RunResult read(const std::string& description, std::vector<std::string> options,
                        const std::vector<std::string>& targets) {
    std::vector<std::string> args = {"-j", description};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"read", "--remote", machine_->remote()});
    args.insert(args.end(), targets.begin(), targets.end());
    return run(hexlore(args));
  }

  static std::vector<std::optional<std::uint32_t>> gdb_words(
      const std::vector<std::uint32_t>& addresses) {
    auto words = machine_->gdb_words(addresses);
    EXPECT_TRUE(words) << "gdb could not read from " << machine_->remote();
    return words.value_or(std::vector<std::optional<std::uint32_t>>(addresses.size()));
  }
};

TEST_F(ReadFromQemu, ReadsWhatGdbReadsAtTheSameAddressesInAddressOrder) {
  RunResult result = read(kBoardSvd, {"-f", "json"},
                          {"^UART0\\.(CTRL|BAUDDIV)$", "TIMER0.RELOAD", "^TIMER0\\.CTRL$"});
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 4U) << result.out;
  const std::vector<std::string> names = {"TIMER0.CTRL", "TIMER0.RELOAD", "UART0.CTRL",
                                          "UART0.BAUDDIV"};
  std::vector<std::uint32_t> addresses;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].name, names[i]);
    addresses.push_back(static_cast<std::uint32_t>(shown[i].address));
  }
  const auto words = gdb_words(addresses);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ASSERT_TRUE(words[i]) << "gdb did not read " << hex(addresses[i]);
    EXPECT_EQ(shown[i].value, *words[i]) << shown[i].name;
  }
  // The image has started the timer: what is read is its state, not a run of zeros.
  EXPECT_EQ(shown[0].value, 1U);
  EXPECT_EQ(shown[1].value, 0xffffffffU);
}

TEST_F(ReadFromQemu, ShowsEachRegisterAsDecodeShowsItsValueInEveryView) {
  const auto words = gdb_words({0x40000000, 0x40000008});
  ASSERT_TRUE(words[0] && words[1]);
  const std::vector<std::vector<std::string>> views = {
      {}, {"-f", "fields"}, {"-f", "json"}, {"--color", "always", "-w", "40"}};
  for (const auto& view : views) {
    RunResult result = read(kBoardSvd, view, {"TIMER0.RELOAD", "0x40000000"});
    ASSERT_EQ(result.exit_code, 0) << result;
    std::string expected;
    for (const auto& [address, value] :
         {std::pair{"0x40000000", *words[0]}, std::pair{"0x40000008", *words[1]}}) {
      std::vector<std::string> args = {"-j", kBoardSvd};
      args.insert(args.end(), view.begin(), view.end());
      args.insert(args.end(), {"decode", address, hex(value)});
      RunResult decoded = run(hexlore(args));
      ASSERT_EQ(decoded.exit_code, 0) << decoded;
      expected += decoded.out;
    }
    EXPECT_EQ(result.out, expected) << "view: " << (view.empty() ? "table" : view[1]);
  }
}

TEST_F(ReadFromQemu, ReadsEachRegisterWithOneRequestOfExactlyItsSize) {
  RunResult result = read(kBoardJson, {"-d", "-f", "json"}, {"^VECTORS\\."});
  ASSERT_EQ(result.exit_code, 0) << result;
  for (const std::string request : {"-> m0,4\n", "-> m1,1\n", "-> m2,2\n", "-> m4,4\n"}) {
    EXPECT_NE(result.err.find(request), std::string::npos) << request << result.err;
  }
  // And no other memory request: nothing between the registers is touched.
  const std::regex request("-> m");
  EXPECT_EQ(std::distance(std::sregex_iterator(result.err.begin(), result.err.end(), request),
                          std::sregex_iterator()),
            4)
      << result.err;
  const auto words = gdb_words({0x0, 0x4});
  ASSERT_TRUE(words[0] && words[1]);
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 4U) << result.out;
  // The bytes of a little-endian target, taken from the words gdb reads.
  EXPECT_EQ(shown[0].value, *words[0]);
  EXPECT_EQ(shown[1].value, (*words[0] >> 8) & 0xffU);
  EXPECT_EQ(shown[2].value, *words[0] >> 16);
  EXPECT_EQ(shown[3].value, *words[1]);
}

TEST_F(ReadFromQemu, ShowsBothRegistersThatShareAnAddressEachAsItself) {
  RunResult result = read(kBoardSvd, {"-f", "json"}, {"--force", "^TIMER0\\.INT"});
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 2U) << result.out;
  EXPECT_EQ(shown[0].name, "TIMER0.INTSTATUS");
  EXPECT_EQ(shown[1].name, "TIMER0.INTCLEAR");
  EXPECT_EQ(shown[0].address, 0x4000000cU);
  EXPECT_EQ(shown[1].address, 0x4000000cU);
}

TEST_F(ReadFromQemu, ReportsRefusedReadsAfterShowingTheOthers) {
  struct Case {
    std::string target;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"NOWHERE.STATE", "Error: Cannot read NOWHERE.STATE at 0x50000000: the target replied E14\n"},
      {"NOWHERE",
       "Error: Cannot read 2 registers\n\nCaused by:\n"
       "    Cannot read NOWHERE.STATE at 0x50000000: the target replied E14\n"
       "    Cannot read NOWHERE.LATCH at 0x50000004: the target replied E14\n"},
  };
  for (const Case& c : cases) {
    RunResult result = read(kBoardJson, {"-f", "json"}, {c.target, "VECTORS.RESET"});
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, c.err);
    const std::vector<Shown> shown = shown_in_json(result.out);
    ASSERT_EQ(shown.size(), 1U) << result.out;
    EXPECT_EQ(shown[0].name, "VECTORS.RESET");
    EXPECT_EQ(shown[0].value, 0x9U);
  }
}

TEST_F(ReadFromQemu, DetachesSoThatTheTargetRunsOnAndTheServerTakesTheNextSession) {
  // A target left stopped would show the same count to every later session; a running one
  // moves on between two of them, though on a loaded machine perhaps not between every two.
  std::vector<std::uint64_t> counts;
  for (int session = 0; session < 20 && (counts.size() < 2 || counts.back() == counts.front());
       ++session) {
    // The server from the variable this time.
    RunResult result = run(hexlore({"-j", kBoardJson, "-f", "json", "read", "RAM.COUNTER"})
                               .set_env("HEXLORE_REMOTE", machine_->remote()));
    ASSERT_EQ(result.exit_code, 0) << result;
    const std::vector<Shown> shown = shown_in_json(result.out);
    ASSERT_EQ(shown.size(), 1U) << result.out;
    counts.push_back(shown[0].value);
  }
  EXPECT_NE(counts.front(), counts.back()) << "the loop did not run between the sessions";
}

TEST_F(ReadFromQemu, PassesOverRegistersWhoseReadHasSideEffectsUnlessForced) {
  RunResult careful = read(kSideEffectsSvd, {"-d", "-f", "json"}, {"."});
  ASSERT_EQ(careful.exit_code, 0) << careful;
  EXPECT_NE(careful.err.find("Skipped 3 registers whose read changes them or that are "
                             "write-only (VECTORS.RESET, RAM.COUNTER, RAM.DOOR); --force reads "
                             "them\n"),
            std::string::npos)
      << careful.err;
  EXPECT_NE(careful.err.find("-> m0,4\n"), std::string::npos) << careful.err;
  for (const std::string request : {"-> m4,", "-> m20000100,", "-> m20000104,"}) {
    EXPECT_EQ(careful.err.find(request), std::string::npos) << careful.err;
  }
  std::vector<Shown> shown = shown_in_json(careful.out);
  ASSERT_EQ(shown.size(), 1U) << careful.out;
  EXPECT_EQ(shown[0].name, "VECTORS.SP");

  RunResult forced = read(kSideEffectsSvd, {"-f", "json"}, {"--force", "."});
  ASSERT_EQ(forced.exit_code, 0) << forced;
  EXPECT_EQ(forced.err, "");
  shown = shown_in_json(forced.out);
  ASSERT_EQ(shown.size(), 4U) << forced.out;
  EXPECT_EQ(shown[1].name, "VECTORS.RESET");
  EXPECT_EQ(shown[1].value, 0x9U);
}

TEST(ReadFailures, EndWithOneErrorLineAndStatusOne) {
  const HeldPort refusing(HeldPort::Kind::Refusing);
  const std::string closed = refusing.remote();
  const HeldPort silent(HeldPort::Kind::Silent);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"read", "--remote", closed, "TIMER0.CTRL"},
       "Error: Cannot connect to " + closed + ": Connection refused (os error 111)\n"},
      {{"read", "--remote", silent.remote(), "--timeout", "0.3", "TIMER0.CTRL"},
       "Error: " + silent.remote() + ": no answer within 0.3 s\n"},
      // Targets are looked up before any server is asked.
      {{"read", "--remote", closed, "NO_SUCH_REGISTER"},
       "Error: No register matches 'NO_SUCH_REGISTER'\n"},
      {{"read", "--remote", closed, "0x10"}, "Error: Couldn't find register @ 0x00000010\n"},
      {{"read", "--remote", closed, "INTCLEAR"},
       "Error: 'INTCLEAR' names only registers that are write-only (TIMER0.INTCLEAR, "
       "TIMER1.INTCLEAR, UART0.INTCLEAR, UART1.…); --force reads them\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kBoardSvd};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, c.err) << result;
    EXPECT_EQ(result.out, "");
  }
}

TEST(ReadSignals, ATerminatedReadEndsItsSessionAndEndsByTheSignal) {
  struct Case {
    std::vector<std::string> options;
    std::string after_signal;  // the request that comes next; empty: the connection closes
  };
  const std::vector<Case> cases = {
      {{}, "D"},
      // Closed without the detach, so that the target stays halted.
      {{"--halt"}, ""},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      std::string after_signal = "?";
      FakeServer server([&](ServerSide& side) {
        open_session(side);
        side.expect("m40000000,4");
        // No answer: the signal comes while hexlore waits for it.
        after_signal = side.next_packet();
        side.reply("OK");
      });
      // The signal must come before the wait runs out, however slow the machine: the timeout
      // is long, and still under the runner's limit, so that a lost signal ends in the tool's
      // error.
      std::vector<std::string> args = {"-j",        kBoardSvd,
                                       "-d",        "read",
                                       "--remote",  "127.0.0.1:" + std::to_string(server.port()),
                                       "--timeout", "15"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("TIMER0.CTRL");
      Invocation invocation = hexlore(args);
      invocation.on_terminal();
      invocation.steps = {{"-> m40000000,4", "", signal}};
      RunResult result = run(invocation);
      server.wait();
      EXPECT_EQ(result.signal, signal) << result;
      EXPECT_EQ(after_signal, c.after_signal) << result;
    }
  }
}

// What reaches the user of a server that misbehaves: one error line and status 1, soon, and
// no request beyond those the case lists.
TEST(ReadFromAHostileServer, EndsWithOneErrorLineAndAsksNothingMore) {
  struct Case {
    std::string name;
    std::string description;
    std::vector<std::string> arguments;  // after `read --remote SERVER`
    // What the server does once the session is open; it notes the requests that come.
    std::function<void(ServerSide&, std::string&)> script;
    std::string err;  // "SERVER" stands for the server's address
    std::string noted = {};
  };
  const std::vector<Case> cases = {
      {"a reply of 20 MB to a read of 4 bytes",
       kBoardSvd,
       {"--timeout", "1", "TIMER0.CTRL"},
       [](ServerSide& side, std::string&) {
         side.expect("m40000000,4");
         side.send_raw("$" + std::string(20 << 20, '0'));
       },
       "Error: SERVER: a reply is longer than 4096 bytes, more than the request and the packet "
       "size allow\n"},
      // Each byte well within the timeout, the whole reply well past it.
      {"a reply trickled a byte at a time",
       kBoardSvd,
       {"--timeout", "1", "TIMER0.CTRL"},
       [](ServerSide& side, std::string&) {
         side.expect("m40000000,4");
         for (const char c : framed("01000000")) {
           if (!side.send_raw(std::string(1, c))) return;
           std::this_thread::sleep_for(std::chrono::milliseconds(300));
         }
       },
       "Error: SERVER: no answer within 1 s\n"},
      // A read of the rest would pop the register again, at an address that is not its own.
      {"a short reply to the read of a register a read changes",
       kSideEffectsSvd,
       {"--force", "RAM.COUNTER"},
       [](ServerSide& side, std::string& noted) {
         side.expect("m20000100,4");
         side.reply("2a");
         noted = requests_until_gone(side);
       },
       "Error: Cannot read RAM.COUNTER at 0x20000100: the target replied with 1 of the 4 "
       "bytes\n",
       "D"},
  };
  for (const Case& c : cases) {
    std::string noted;
    FakeServer server([&](ServerSide& side) {
      open_session(side);
      c.script(side, noted);
    });
    std::vector<std::string> args = {"-j", c.description, "read", "--remote", server.remote()};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    RunResult result = run(hexlore(args));
    server.wait();
    EXPECT_EQ(result.exit_code, 1) << c.name << result;
    EXPECT_EQ(result.err, std::regex_replace(c.err, std::regex("SERVER"), server.remote()))
        << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(noted, c.noted) << c.name;
  }
}

TEST(ReadSignals, ASignalDuringTheDetachEndsItAtOnce) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    std::vector<std::string> requests;
    FakeServer server([&](ServerSide& side) {
      open_session(side);
      // Neither the read nor the detach is answered.
      for (std::string packet = side.next_packet(); !packet.empty(); packet = side.next_packet()) {
        requests.push_back(packet);
      }
    });
    // The timeout is past the runner's limit: a detach that waited it out would be killed.
    Invocation invocation = hexlore({"-j", kBoardSvd, "-d", "read", "--remote", server.remote(),
                                     "--timeout", "60", "TIMER0.CTRL"});
    invocation.on_terminal();
    invocation.steps = {{"-> m40000000,4", "", signal}, {"-> D", "", signal}};
    RunResult result = run(invocation);
    server.wait();
    EXPECT_FALSE(result.timed_out) << result;
    EXPECT_EQ(result.signal, signal) << result;
    EXPECT_EQ(requests, (std::vector<std::string>{"m40000000,4", "D"})) << result;
  }
}

TEST(ReadFailures, RejectsABadServerOrTimeoutOnTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--remote", "localhost"}, {}, "'--remote <HOST:PORT>': expected HOST:PORT"},
      {{"--remote", "localhost:99999"}, {}, "the port must be a number from 1 to 65535"},
      {{"--timeout", "0"}, {}, "'--timeout <SECONDS>': the seconds must be more than 0"},
      {{"--timeout", "soon"}, {}, "expected a number of seconds"},
      {{}, {"HEXLORE_REMOTE=nowhere"}, "invalid value 'nowhere' for HEXLORE_REMOTE"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kBoardSvd, "read"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("TIMER0.CTRL");
    Invocation invocation = hexlore(args);
    invocation.env = c.env;
    RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result;
    EXPECT_NE(result.err.find("Usage: hexlore read"), std::string::npos) << result;
  }
}

}  // namespace
}  // namespace hexlore::testing
