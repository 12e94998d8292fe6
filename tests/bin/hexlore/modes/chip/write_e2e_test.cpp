// `write` end to end: against QEMU's gdb server, over registers laid on the board's RAM
// (QEMU drops a debugger's writes to its devices), checked against what gdb reads there;
// faults against a fake server and with no server at all.
#include <gtest/gtest.h>

#include <memory>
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

// PORT at 0x20001000: CTRL (EN, MODE with value names, DIV), STATUS (DONE and ERROR clear
// on a written 1, LEVEL), ID (read-only), KICK (write-only, reset 0x100), HALF (16 bits),
// FIFO (its read modifies it).
const std::string kRamSvd = std::string(HEXLORE_TEST_DATA) + "/remote/ram-registers.svd";
constexpr std::uint32_t kCtrl = 0x20001000;
constexpr std::uint32_t kStatus = 0x20001004;
constexpr std::uint32_t kKick = 0x2000100c;
constexpr std::uint32_t kHalf = 0x20001010;
constexpr std::uint32_t kFifo = 0x20001014;

class WriteToQemu : public QemuTest {
 protected:
  static RunResult write(const std::vector<std::string>& options,
                         const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"-j", kRamSvd};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"write", "--remote", machine_->remote()});
    args.insert(args.end(), arguments.begin(), arguments.end());
    return run(hexlore(args));
  }

  // Sets the register to `value` with a write of the whole register.
  static void set(const std::string& reg, std::uint64_t value) {
    RunResult result = write({"-f", "json"}, {reg, "=" + hex(value)});
    ASSERT_EQ(result.exit_code, 0) << result;
  }

  static std::uint32_t gdb_word(std::uint32_t address) {
    auto words = machine_->gdb_words({address});
    EXPECT_TRUE(words && words->front()) << "gdb could not read " << hex(address);
    return words && words->front() ? *words->front() : 0xdeadbeef;
  }
};

TEST_F(WriteToQemu, ReplacesTheFieldsGivenAndKeepsTheOthers) {
  struct Case {
    std::string reg;  // by qualified name, by a name only one register has, or by address
    std::vector<std::string> assignments;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"PORT.CTRL", {"EN=ON", "MODE=FAST"}, 0x00ff0201},
      {"CTRL", {"MODE=1"}, 0x00ff0100},
      {"0x20001000", {"DIV=0x2a", "MODE=SLOW"}, 0x002a0100},
      // The whole register first, the fields over it, whatever their order.
      {"PORT.CTRL", {"MODE=SLOW", "=0x12345678"}, 0x12345578},
  };
  for (const Case& c : cases) {
    set("PORT.CTRL", 0x00ff0000);
    RunResult result = write({"-f", "json"}, [&] {
      std::vector<std::string> args = {c.reg};
      args.insert(args.end(), c.assignments.begin(), c.assignments.end());
      return args;
    }());
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "");
    const std::vector<Shown> shown = shown_in_json(result.out);
    ASSERT_EQ(shown.size(), 1U) << result.out;
    EXPECT_EQ(shown[0].name, "PORT.CTRL");
    EXPECT_EQ(shown[0].before, 0x00ff0000U) << c.reg;
    EXPECT_EQ(shown[0].value, c.expected) << c.reg;
    EXPECT_EQ(gdb_word(kCtrl), c.expected) << c.reg;
  }
}

TEST_F(WriteToQemu, WritesZeroToBitsWhereAOneClearsUnlessTheyAreAssigned) {
  struct Case {
    std::vector<std::string> assignments;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      // DONE and ERROR were read as 1: written back, they would clear the flags.
      {{"LEVEL=2"}, 0x20},
      {{"DONE=1", "LEVEL=1"}, 0x11},
      {{"=0xf3"}, 0xf3},
  };
  for (const Case& c : cases) {
    set("PORT.STATUS", 0x33);
    std::vector<std::string> args = {"PORT.STATUS"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    RunResult result = write({"-d"}, args);
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_NE(result.err.find("-> M20001004,4:" +
                              [&] {
                                char bytes[16];
                                std::snprintf(bytes, sizeof bytes, "%02x000000", c.expected);
                                return std::string(bytes);
                              }()),
              std::string::npos)
        << result.err;
    EXPECT_EQ(gdb_word(kStatus), c.expected) << c.assignments.front();
  }
}

TEST_F(WriteToQemu, StartsFromTheResetValueWhereAReadHasSideEffects) {
  struct Case {
    std::vector<std::string> arguments;
    std::string written;  // the one memory request
    std::uint32_t address;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {{"PORT.KICK", "KEY=0x5a"}, "-> M2000100c,4:5a010000\n", kKick, 0x15a},
      {{"PORT.FIFO", "=7"}, "-> M20001014,4:07000000\n", kFifo, 7},
  };
  for (const Case& c : cases) {
    RunResult result = write({"-d", "-f", "json"}, c.arguments);
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_NE(result.err.find(c.written), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("-> m"), std::string::npos) << result.err;
    EXPECT_EQ(gdb_word(c.address), c.expected);
    const std::vector<Shown> shown = shown_in_json(result.out);
    ASSERT_EQ(shown.size(), 1U) << result.out;
    EXPECT_EQ(shown[0].value, c.expected);
  }
}

TEST_F(WriteToQemu, WritesARegisterWithARequestOfExactlyItsSize) {
  RunResult result = write({"-d"}, {"PORT.HALF", "=0xbeef"});
  ASSERT_EQ(result.exit_code, 0) << result;
  for (const std::string request : {"-> m20001010,2\n", "-> M20001010,2:efbe\n"}) {
    EXPECT_NE(result.err.find(request), std::string::npos) << result.err;
  }
  // The two bytes after the register, which no register covers, stay as they were.
  EXPECT_EQ(gdb_word(kHalf), 0xbeefU);
}

TEST_F(WriteToQemu, ADryRunShowsTheChangeAndWritesNothing) {
  set("PORT.CTRL", 0x00000001);
  RunResult result = write({"-d", "-f", "json"}, {"PORT.CTRL", "MODE=FAST", "--dry-run"});
  ASSERT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err.find("-> M"), std::string::npos) << result.err;
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 1U) << result.out;
  EXPECT_EQ(shown[0].before, 0x1U);
  EXPECT_EQ(shown[0].value, 0x201U);
  EXPECT_EQ(gdb_word(kCtrl), 0x1U);
}

TEST_F(WriteToQemu, ShowsTheChangeAsDiffShowsItInEveryView) {
  const std::vector<std::vector<std::string>> views = {
      {}, {"-f", "fields"}, {"-f", "json"}, {"--color", "always", "-w", "40"}};
  for (const auto& view : views) {
    set("PORT.CTRL", 0x00010000);
    RunResult result = write(view, {"PORT.CTRL", "EN=ON", "MODE=SLOW"});
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, diff_output(kRamSvd, view, kCtrl, 0x00010000, 0x00010101))
        << "view: " << (view.empty() ? "table" : view[1]);
  }
}

TEST(WriteFailures, RefusesWhatCannotBeWrittenWithNothingAsked) {
  // Nothing listens there: every one of these is found before a server is asked.
  const HeldPort refusing(HeldPort::Kind::Refusing);
  const std::string closed = refusing.remote();
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"PORT.NOPE", "EN=1"}, "Error: Couldn't find register named 'PORT.NOPE'\n"},
      {{"0x20002000", "EN=1"}, "Error: Couldn't find register @ 0x20002000\n"},
      {{"PORT.CTRL", "SPEED=1"},
       "Error: PORT.CTRL has no field 'SPEED'; its fields are EN, MODE, DIV\n"},
      {{"PORT.CTRL", "MODE=256"}, "Error: 256 does not fit MODE (bits 9 - 8, at most 0x3)\n"},
      {{"PORT.CTRL", "MODE=TURBO"},
       "Error: Field MODE has no value named 'TURBO'; its values are IDLE, SLOW, FAST\n"},
      {{"PORT.CTRL", "EN=1", "EN=0"}, "Error: Field EN is given twice\n"},
      {{"PORT.CTRL", "=1", "=2"}, "Error: The value of the whole register is given twice\n"},
      {{"PORT.HALF", "=0x10000"},
       "Error: 0x10000 does not fit PORT.HALF (16 bits, at most 0xffff)\n"},
      {{"PORT.ID", "=1"}, "Error: PORT.ID is read-only\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kRamSvd, "write", "--remote", closed};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << result;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result;
    EXPECT_EQ(result.out, "");
  }
}

TEST(WriteFailures, AWriteTheTargetRefusesIsAnErrorAndTheTargetIsDetached) {
  std::string last;
  FakeServer server([&](ServerSide& side) {
    open_session(side);
    side.expect("m20001000,4");
    side.reply("01000000");
    side.expect("M20001000,4:01020000");
    side.reply("E01");
    last = side.next_packet();
    side.reply("OK");
  });
  RunResult result =
      run(hexlore({"-j", kRamSvd, "write", "--remote", "127.0.0.1:" + std::to_string(server.port()),
                   "PORT.CTRL", "MODE=FAST"}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "Error: Cannot write PORT.CTRL at 0x20001000: the target replied E01\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(last, "D");
}

// Nothing is written that does not go in one request, nor after a read that failed.
TEST(WriteToAHostileServer, WritesNothingInPartsOrAfterAFailedRead) {
  struct Case {
    std::string name;
    std::string features;
    std::string read_reply;  // to the read of PORT.CTRL before the write
    std::string err;
  };
  const std::vector<Case> cases = {
      {"packets too small for the write", "PacketSize=10", "01000000",
       "Error: Cannot write PORT.CTRL at 0x20001000: the server's packets (at most 16 bytes) "
       "cannot carry 4 bytes in one request\n"},
      {"a short reply to the read", "PacketSize=1000", "01",
       "Error: Cannot read PORT.CTRL at 0x20001000: the target replied with 1 of the 4 "
       "bytes\n"},
      {"a refused read", "PacketSize=1000", "E14",
       "Error: Cannot read PORT.CTRL at 0x20001000: the target replied E14\n"},
  };
  for (const Case& c : cases) {
    std::string requests;
    FakeServer server([&](ServerSide& side) {
      open_session(side, c.features);
      side.expect("m20001000,4");
      side.reply(c.read_reply);
      requests = requests_until_gone(side);
    });
    RunResult result =
        run(hexlore({"-j", kRamSvd, "write", "--remote", server.remote(), "PORT.CTRL", "EN=1"}));
    server.wait();
    EXPECT_EQ(result.exit_code, 1) << c.name << result;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(requests, "D") << c.name;
  }
}

}  // namespace
}  // namespace hexlore::testing
