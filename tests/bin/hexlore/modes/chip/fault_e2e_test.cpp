// `fault` end to end: against QEMU running images that crash on purpose, checked against the
// fault each image makes, its address and the faulting instruction's place in the image; a
// core in no exception; and the target left halted unless --resume.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fault_images.hpp"
#include "json_lines.hpp"
#include "qemu_machine.hpp"
#include "remote/client.hpp"
#include "support/json_value.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

using namespace std::chrono_literals;

const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";

// Runs `fault` against the machine: options go before the subcommand, as those of the whole
// program, and fault_options after it. --core armv7m is needed because the board's SVD alone has
// no SCB.CFSR, as FaultWithoutCore shows.
RunResult fault(const QemuMachine& machine, std::vector<std::string> options,
                std::vector<std::string> fault_options = {}) {
  std::vector<std::string> args = {"--core", "armv7m", "-j", kBoardSvd};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"fault", "--remote", machine.remote()});
  args.insert(args.end(), fault_options.begin(), fault_options.end());
  return run(hexlore(args));
}

// Shares no machine between tests: each one starts QEMU with the image it needs, and the
// unique_ptr ends that machine's life with the test or the loop pass that holds it.
class FaultOnQemu : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running, so the tests need no check of their own
  // for a missing QEMU.
  void SetUp() override {
    if (const auto reason = QemuMachine::unavailable()) GTEST_SKIP() << *reason;
  }

  // A failed start is recorded here but does not end the test, since a function that returns a
  // value cannot use ASSERT. The pointer is still returned, so callers must check started() before
  // they use the machine.
  static std::unique_ptr<QemuMachine> start(const std::string& image) {
    auto machine = std::make_unique<QemuMachine>(image);
    EXPECT_TRUE(machine->started()) << "QEMU did not start: " << machine->log();
    return machine;
  }
};

// What `fault` must report for one image. The bits are only the starts of their lines, up to the
// colon, so the wording after it is free to change. cfsr and hfsr are the whole register values,
// and cfsr also decides whether a BFAR line is expected.
struct CrashCase {
  Crash crash;
  const char* sentence;
  std::vector<std::string> bits;  // the lines of the set bits, in order
  const char* exception;
  std::uint32_t cfsr;
  std::uint32_t hfsr;
};

// Walks the output from the top: the sentence, one line for each set bit, BFAR if it is valid, the
// exception, the stacked frame, and last the two registers decoded.
TEST_F(FaultOnQemu, NamesTheFaultEachImageMakesItsAddressAndItsInstruction) {
  // BFSR is the second byte of CFSR, so 0x8200 is 0x82 there: bit 7 BFARVALID and bit 1 PRECISERR.
  // UFSR is the upper half, so 0x02000000 is its bit 9, DIVBYZERO, and 0x00010000 its bit 0,
  // UNDEFINSTR. The escalated load leaves the same CFSR as the bus fault; HFSR.FORCED and the
  // exception number tell them apart.
  const std::vector<CrashCase> cases = {
      {Crash::BusFault,
       "Precise data bus error at 0x60000000, from the instruction at 0x00000052",
       {"BFSR.PRECISERR: ", "BFSR.BFARVALID: "},
       "Exception: BusFault (5)",
       0x8200,
       0},
      {Crash::DivideByZero,
       "Divide by zero at 0x00000052",
       {"UFSR.DIVBYZERO: "},
       "Exception: UsageFault (6)",
       0x02000000,
       0},
      {Crash::Undefined,
       "Undefined instruction at 0x00000052",
       {"UFSR.UNDEFINSTR: "},
       "Exception: UsageFault (6)",
       0x00010000,
       0},
      {Crash::EscalatedLoad,
       "Hard fault: escalated from a bus fault that was disabled",
       {"BFSR.PRECISERR: ", "BFSR.BFARVALID: ", "HFSR.FORCED: "},
       "Exception: HardFault (3)",
       0x8200,
       0x40000000},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.sentence);
    const auto machine = start(crashing_image(c.crash));
    // start() has already recorded the failure; the other images still get their turn.
    if (!machine->started()) continue;
    const RunResult result = fault(*machine, {"-f", "fields"});
    ASSERT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < result.out.size();) {
      const std::size_t end = result.out.find('\n', at);
      lines.push_back(result.out.substr(at, end - at));
      at = end + 1;
    }
    // Guards the indexing below. With two bits and a BFAR line, the frame is lines[5], so at least
    // six lines are needed, which is more than 2 + 3.
    ASSERT_GT(lines.size(), c.bits.size() + 3) << result.out;
    EXPECT_EQ(lines[0], c.sentence);
    for (std::size_t i = 0; i < c.bits.size(); ++i) {
      EXPECT_TRUE(lines[1 + i].starts_with(c.bits[i])) << lines[1 + i];
    }
    std::size_t next = 1 + c.bits.size();
    if ((c.cfsr & 0x8000) != 0) {
      EXPECT_EQ(lines[next++], "BFAR: 0x60000000");
    }
    EXPECT_EQ(lines[next++], c.exception);
    const std::string& frame = lines[next];
    EXPECT_TRUE(frame.starts_with("Stacked frame on the main stack at ")) << frame;
    EXPECT_NE(frame.find(" PC=0x00000052 "), std::string::npos) << frame;
    // Then CFSR and HFSR, as decode shows their values.
    const RunResult decoded = run(hexlore(
        {"--core", "armv7m", "-j", kBoardSvd, "-f", "fields", "decode", "SCB.CFSR", hex(c.cfsr)}));
    const RunResult hfsr = run(hexlore(
        {"--core", "armv7m", "-j", kBoardSvd, "-f", "fields", "decode", "SCB.HFSR", hex(c.hfsr)}));
    // The decoded text comes from the expected values, not from the chip, so this checks the
    // values as well as their layout, and that nothing follows them.
    EXPECT_TRUE(result.out.ends_with(decoded.out + hfsr.out)) << result.out;
  }
}

TEST_F(FaultOnQemu, GivesAllOfItAsOneJsonObject) {
  const auto machine = start(crashing_image(Crash::BusFault));
  if (!machine->started()) return;
  const RunResult result = fault(*machine, {"-f", "json"});
  ASSERT_EQ(result.exit_code, 0) << result;
  // The first newline is also the last character: the object takes exactly one line.
  ASSERT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
  std::string error;
  const std::optional<JsonValue> report = parse_json_value(result.out, &error);
  ASSERT_TRUE(report) << error << result.out;
  EXPECT_EQ(report->find("fault")->text,
            "Precise data bus error at 0x60000000, from the instruction at 0x00000052");
  EXPECT_EQ(report->find("exception")->number, 5U);
  // Two entries, both from CFSR, as HFSR is 0 here; HFSR is still listed under registers below.
  const JsonValue& bits = *report->find("bits");
  ASSERT_EQ(bits.items.size(), 2U);
  EXPECT_EQ(bits.items[0].find("name")->text, "PRECISERR");
  EXPECT_EQ(bits.items[0].find("register")->text, "BFSR");
  const JsonValue& addresses = *report->find("addresses");
  ASSERT_EQ(addresses.items.size(), 1U);
  EXPECT_EQ(addresses.items[0].find("register")->text, "BFAR");
  EXPECT_EQ(addresses.items[0].find("address")->text, "0x60000000");
  const JsonValue& frame = *report->find("frame");
  EXPECT_EQ(frame.find("stack")->text, "main");
  EXPECT_EQ(frame.find("PC")->text, "0x00000052");
  EXPECT_EQ(frame.find("R0")->text, "0x60000000");       // the address the load was given
  EXPECT_EQ(frame.find("address")->text, "0x20007fe0");  // the initial stack, less a frame
  const JsonValue& registers = *report->find("registers");
  ASSERT_EQ(registers.items.size(), 2U);
  EXPECT_EQ(registers.items[0].find("register")->text, "CFSR");
  EXPECT_EQ(registers.items[0].find("value")->text, "0x00008200");
  EXPECT_EQ(registers.items[1].find("register")->text, "HFSR");
  EXPECT_EQ(registers.items[1].find("value")->text, "0x00000000");
}

// The counter the counting image stores, read in a session that ends without resuming it.
std::optional<std::uint32_t> counter_of(const QemuMachine& machine) {
  remote::ClientOptions options;
  auto client = remote::Client::connect({"127.0.0.1", machine.port()}, options);
  if (!client) return std::nullopt;
  auto reply = client->read_memory(kCounterAddress, 4);
  // Disconnects before looking at the reply, so that a refused read ends its session too.
  if (!client->disconnect()) return std::nullopt;
  if (!reply || reply->refused()) return std::nullopt;
  std::uint32_t value = 0;
  // The target is little-endian: bytes 01 02 00 00 give 0x201. The cast to unsigned char keeps a
  // byte of 0x80 or more from being sign-extended over the higher bits.
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<unsigned char>(reply->bytes[i])} << (8 * i);
  return value;
}

// The run fails because IPSR is 0, yet the registers must still reach standard output, with the
// error alone on standard error.
TEST_F(FaultOnQemu, OutsideAnExceptionShowsTheRegistersThenFailsAndLeavesTheTargetHalted) {
  const auto machine = start(counting_image());
  if (!machine->started()) return;
  const RunResult result = fault(*machine, {"-f", "fields"});
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "Error: The target is not in an exception: IPSR is 0\n");
  EXPECT_TRUE(result.out.starts_with("No fault is recorded in CFSR or HFSR\nCFSR // 0xe000ed28: "))
      << result.out;
  EXPECT_NE(result.out.find("HFSR // 0xe000ed2c: "), std::string::npos) << result.out;

  // Left halted, the image counts no more between two sessions that end as `fault` does.
  const auto before = counter_of(*machine);
  // Long enough for a running image to count on: the same wait after --resume has to show a
  // change, so equal values here mean a halted core.
  std::this_thread::sleep_for(300ms);
  const auto after = counter_of(*machine);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(*before, *after);

  // --resume lets it run on.
  EXPECT_EQ(fault(*machine, {}, {"--resume"}).exit_code, 1);
  // The run above exits with 1 as before, so --resume has to take effect even when `fault` fails.
  std::this_thread::sleep_for(300ms);
  const auto resumed = counter_of(*machine);
  ASSERT_TRUE(resumed);
  EXPECT_NE(*resumed, *after);
}

// No server is needed at this address: the error expected is about the description, not the
// connection, so the missing register has to be noticed first.
TEST(FaultWithoutCore, SaysToGiveTheCore) {
  const RunResult result =
      run(hexlore({"-j", kBoardSvd, "fault", "--remote", "127.0.0.1:1", "--timeout", "1"}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err,
            "Error: The description has no SCB.CFSR: give --core ARCH for the core's own "
            "registers (armv7m, armv7em or armv8m.main)\n");
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace hexlore::testing
