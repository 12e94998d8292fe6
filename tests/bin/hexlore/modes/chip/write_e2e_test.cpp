// `write` end to end: against QEMU's gdb server, over registers laid on the board's RAM,
// checked against what gdb reads there, and over the board's devices, whose registers do not
// take a debugger's writes; faults against a fake server and with no server at all.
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
// The board vendor's description of its devices: QEMU drops a debugger's writes to them.
const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";
constexpr std::uint32_t kCtrl = 0x20001000;
constexpr std::uint32_t kStatus = 0x20001004;
constexpr std::uint32_t kKick = 0x2000100c;
constexpr std::uint32_t kHalf = 0x20001010;
constexpr std::uint32_t kFifo = 0x20001014;

// "0x0000007f", as the outcome of a write gives its values.
std::string padded(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
  return text;
}

// The keys of the outcome that end write's json record.
std::string outcome_keys(std::uint64_t written, std::uint64_t read_back) {
  return R"(,"written":")" + padded(written) + R"(","reads_back":")" + padded(read_back) + "\"}\n";
}

class WriteToQemu : public QemuTest {
 protected:
  static RunResult write(const std::vector<std::string>& options,
                         const std::vector<std::string>& arguments,
                         const std::string& description = kRamSvd) {
    std::vector<std::string> args = {"-j", description};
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
    // RAM takes what is written: it reads back the same, and nothing is warned of.
    EXPECT_TRUE(result.out.ends_with(outcome_keys(c.expected, c.expected))) << result.out;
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
  EXPECT_TRUE(result.out.ends_with(R"(,"would_write":"0x00000201"})"
                                   "\n"))
      << result.out;
  EXPECT_EQ(gdb_word(kCtrl), 0x1U);
  // In the text views, a line of its own after the change, before the blank line.
  RunResult fields = write({"-f", "fields"}, {"PORT.CTRL", "MODE=FAST", "--dry-run"});
  ASSERT_EQ(fields.exit_code, 0) << fields;
  EXPECT_TRUE(fields.out.ends_with(" ON\nwould write 0x00000201\n\n")) << fields.out;
}

TEST_F(WriteToQemu, ShowsTheChangeAsDiffShowsItInEveryViewWithWhatWasWrittenAfterIt) {
  const std::vector<std::vector<std::string>> views = {
      {}, {"-f", "fields"}, {"-f", "json"}, {"--color", "always", "-w", "40"}};
  for (const auto& view : views) {
    set("PORT.CTRL", 0x00010000);
    RunResult result = write(view, {"PORT.CTRL", "EN=ON", "MODE=SLOW"});
    ASSERT_EQ(result.exit_code, 0) << result;
    std::string expected = diff_output(kRamSvd, view, kCtrl, 0x00010000, 0x00010101);
    // diff's record as it is, the outcome at its end: in json its last keys, in the text
    // views a line before the blank line that ends the record.
    ASSERT_GT(expected.size(), 2U);
    if (view.size() == 2 && view[1] == "json") {
      expected.replace(expected.size() - 2, 2, outcome_keys(0x00010101, 0x00010101));
    } else {
      expected.insert(expected.size() - 1, "written 0x00010101, reads back 0x00010101\n");
    }
    EXPECT_EQ(result.out, expected) << "view: " << (view.empty() ? "table" : view[1]);
  }
}

TEST_F(WriteToQemu, WarnsOfTheFieldsThatDidNotTakeAndFails) {
  // The image never touches the UART; QEMU keeps TIMER0's RELOAD as the image set it.
  const auto words = machine_->gdb_words({0x40004008, 0x40000008});
  ASSERT_TRUE(words && (*words)[0] && (*words)[1]);
  ASSERT_EQ(*(*words)[0], 0U);
  ASSERT_EQ(*(*words)[1], 0xffffffffU);
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> arguments;
    std::string out_end;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {{"-f", "json"},
       {"UART0.CTRL", "TXEN=1", "RXEN=1"},
       outcome_keys(0x3, 0x0),
       "UART0.CTRL reads back TXEN=0, RXEN=0 after writing 1"},
      {{},
       {"UART0.CTRL", "=0x7f"},
       "╯\nwritten 0x0000007f, reads back 0x00000000\n\n",
       "UART0.CTRL reads back TXEN=0, RXEN=0, TXINT=0, RXINT=0, TXOVINT=0, RVOVINT=0, HSTX=0 "
       "after writing 1"},
      // A register without fields, judged whole.
      {{"-f", "fields"},
       {"TIMER0.RELOAD", "=5"},
       "\nwritten 0x00000005, reads back 0xffffffff\n\n",
       "TIMER0.RELOAD reads back 0xffffffff after writing 0x00000005"},
  };
  for (const Case& c : cases) {
    RunResult result = write(c.options, c.arguments, kBoardSvd);
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, "warning: " + c.warning + ": the write did not take\n");
    EXPECT_TRUE(result.out.ends_with(c.out_end)) << result.out;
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
      {{"PORT.CTLR", "EN=1"},
       "Error: Couldn't find register named 'PORT.CTLR'; did you mean PORT.CTRL?\n"},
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

// What reads back other than written warns only where the field is plain read-write: a bit
// that a written 1 clears reads back 0 by design.
TEST(WriteFailures, WarnsOnlyOfThePlainReadWriteFieldsThatReadBackOtherwise) {
  struct Case {
    std::string read_back;  // of PORT.STATUS, after the write of 0xf3 over 0x33
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      // DONE and ERROR cleared by their written 1s; LEVEL as written.
      {"f0000000", 0, ""},
      {"30000000", 1,
       "warning: PORT.STATUS reads back LEVEL=3 after writing 0xf: the write did not take\n"},
  };
  for (const Case& c : cases) {
    std::string last;
    FakeServer server([&](ServerSide& side) {
      open_session(side);
      side.expect("m20001004,4");
      side.reply("33000000");
      side.expect("M20001004,4:f3000000");
      side.reply("OK");
      side.expect("m20001004,4");
      side.reply(c.read_back);
      last = side.next_packet();
      side.reply("OK");
    });
    RunResult result = run(hexlore({"-j", kRamSvd, "-f", "json", "write", "--remote",
                                    server.remote(), "PORT.STATUS", "=0xf3"}));
    server.wait();
    EXPECT_EQ(result.exit_code, c.status) << result;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(last, "D");
  }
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
