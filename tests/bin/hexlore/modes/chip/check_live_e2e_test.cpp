// `check --live` end to end: against QEMU machines held at reset (-S), each test with a machine
// of its own, read with --halt so that the machine stays at reset until gdb reads it after
// hexlore; the differences checked against what gdb reads at the same addresses, read's rules
// for registers whose read has side effects, a register the target refuses, and a server that
// is not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "held_port.hpp"
#include "json_lines.hpp"
#include "package/tools.hpp"
#include "qemu_machine.hpp"
#include "support/json_value.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// The board vendor's own description of the machine's peripherals, unchanged: a reset value for
// every register.
const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";
// Reset values laid over the board: the image's vector table (as it is), UART0 (CTRL differs in
// three fields, DATA is modified by a read, STATE has no reset value), NOWHERE.STATE where the
// target refuses to read, and SCB.CPUID after it (its revision differs).
const std::string kResetSvd = std::string(HEXLORE_TEST_DATA) + "/remote/reset-check.svd";

// The vector table of the image alone, as it is at reset.
constexpr std::string_view kVectorsSvd = R"(<?xml version="1.0" encoding="utf-8"?>
<device>
  <name>vectors</name>
  <size>32</size>
  <peripherals>
    <peripheral>
      <name>VECTORS</name>
      <baseAddress>0x0</baseAddress>
      <registers>
        <register><name>SP</name><addressOffset>0x0</addressOffset><resetValue>0x20008000</resetValue></register>
        <register><name>RESET</name><addressOffset>0x4</addressOffset><resetValue>0x9</resetValue></register>
      </registers>
    </peripheral>
  </peripherals>
</device>
)";

struct Found {
  std::string code;
  std::string path;
  std::string message;
  std::optional<std::uint64_t> expected;
  std::optional<std::uint64_t> read;
};

std::optional<std::uint64_t> hex_member(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.find(key);
  if (member == nullptr) return std::nullopt;
  return std::stoull(member->text, nullptr, 16);
}

// The findings of check's json view, one object a line.
// The findings against the chip (their codes start with R) among those of the json view.
std::vector<Found> chip_findings_in_json(const std::string& out) {
  std::vector<Found> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::optional<JsonValue> object = parse_json_value(line);
    EXPECT_TRUE(object) << line;
    if (!object || object->find("code")->text.rfind('R', 0) != 0) continue;
    found.push_back({object->find("code")->text, object->find("path")->text,
                     object->find("message")->text, hex_member(*object, "expected"),
                     hex_member(*object, "read")});
  }
  return found;
}

// "0x0000002a", as check writes a value.
std::string padded(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
  return text;
}

class CheckLiveAtReset : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = QemuMachine::unavailable()) GTEST_SKIP() << *reason;
    machine_ = std::make_unique<QemuMachine>(QemuMachine::Start::Halted);
    ASSERT_TRUE(machine_->started()) << "QEMU did not start: " << machine_->log();
  }

  // hexlore OPTIONS... -j DESCRIPTION check --live --halt --remote MACHINE ARGUMENTS...
  RunResult check_live(const std::string& description, const std::vector<std::string>& options,
                       const std::vector<std::string>& arguments = {}) const {
    std::vector<std::string> args = options;
    args.insert(args.end(),
                {"-j", description, "check", "--live", "--halt", "--remote", machine_->remote()});
    args.insert(args.end(), arguments.begin(), arguments.end());
    return run(hexlore(args));
  }

  std::unique_ptr<QemuMachine> machine_;
};

// The registers of devices QEMU does not model read 0, and those it models hold its own
// values: every difference is one, and each reads what gdb reads there.
TEST_F(CheckLiveAtReset, FindsTheBoardsDifferencesAsGdbReadsThem) {
  const RunResult result = check_live(kBoardSvd, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 1) << result;
  const std::vector<Found> found = chip_findings_in_json(result.out);
  ASSERT_FALSE(found.empty()) << result;
  // The file's own findings are notes, so the warnings are the chip's.
  EXPECT_NE(result.err.find("\n" + std::to_string(found.size()) + " warnings, "), std::string::npos)
      << result.err;

  const RunResult listed = run(hexlore({"-j", kBoardSvd, "-f", "json", "read", "--list", "."}));
  ASSERT_EQ(listed.exit_code, 0) << listed;
  std::map<std::string, std::uint32_t> address_of;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    const std::optional<JsonValue> entry = parse_json_value(line);
    ASSERT_TRUE(entry) << line;
    address_of[entry->find("name")->text] =
        static_cast<std::uint32_t>(std::stoul(entry->find("address")->text, nullptr, 16));
  }
  std::vector<std::uint32_t> addresses;
  for (const Found& each : found) {
    ASSERT_EQ(address_of.count(each.path), 1U) << each.path;
    addresses.push_back(address_of[each.path]);
  }
  const auto words = machine_->gdb_words(addresses);
  ASSERT_TRUE(words) << "gdb could not read from " << machine_->remote();
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Found& each = found[i];
    SCOPED_TRACE(each.path);
    EXPECT_EQ(each.code, "R201");
    ASSERT_TRUE(each.read && each.expected);
    ASSERT_TRUE((*words)[i]) << "gdb did not read " << hex(addresses[i]);
    EXPECT_EQ(*each.read, *(*words)[i]);
    EXPECT_NE(*each.read, *each.expected);
    EXPECT_EQ(each.message.rfind("reads " + padded(*each.read) + ", reset value " +
                                     padded(*each.expected) + " (mask 0xffffffff)",
                                 0),
              0U)
        << each.message;
  }
}

// Registers whose read has side effects are passed over unless --force reads them, each read
// with one request of exactly its size; a refused read is a finding and the registers after
// it are still compared; the json view carries both values.
TEST_F(CheckLiveAtReset, ReportsEachDifferenceByFieldAndReadsAsReadReads) {
  const std::string ctrl =
      "warning R201 UART0.CTRL: reads 0x00000000, reset value 0x00000013 (mask 0xffffffff): TXEN "
      "0, not 1; RXEN 0, not 1; MODE Slow, not Fast\n";
  const std::string refused =
      "warning R202 NOWHERE.STATE: not read at 0x50000000: the target replied E14\n";
  const std::string cpuid =
      "warning R201 SCB.CPUID: reads 0x410fc231, reset value 0x410fc230 (mask 0xffffffff): "
      "REVISION 1, not 0\n";
  const std::string uncompared = "1 register has no reset value and is not compared\n";
  // The file's own finding comes before those of the chip.
  const std::string outside_mask =
      "warning W402 UART0.INTSTATUS: reset value 0x0000ff00 has bits 0x0000ff00 outside its "
      "reset mask 0x000000ff\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{},
       outside_mask + ctrl + refused + cpuid,
       "Skipped 1 register whose read changes it (UART0.DATA); --force reads it\n" + uncompared +
           "4 warnings\n"},
      {{"--force"},
       outside_mask +
           "warning R201 UART0.DATA: reads 0x00000000, reset value 0x0000005a (mask 0xffffffff): "
           "DATA 0, not 0x5a\n" +
           ctrl + refused + cpuid,
       uncompared + "5 warnings\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "careful" : "forced");
    const RunResult result = check_live(kResetSvd, {}, c.arguments);
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }

  const RunResult logged = check_live(kResetSvd, {"-d"});
  for (const std::string request :
       {"-> m0,2\n", "-> m2,2\n", "-> m4,4\n", "-> m40004008,4\n", "-> me000ed00,4\n"}) {
    EXPECT_NE(logged.err.find(request), std::string::npos) << request << logged.err;
  }
  // Neither the register a read modifies nor the one with no reset value is read.
  for (const std::string request : {"-> m40004000,", "-> m40004004,"}) {
    EXPECT_EQ(logged.err.find(request), std::string::npos) << request << logged.err;
  }
  EXPECT_NE(check_live(kResetSvd, {"-d"}, {"--force"}).err.find("-> m40004000,4\n"),
            std::string::npos);

  const RunResult json = check_live(kResetSvd, {"-f", "json"});
  const std::vector<Found> found = chip_findings_in_json(json.out);
  ASSERT_EQ(found.size(), 3U) << json;
  EXPECT_EQ(found[0].path, "UART0.CTRL");
  EXPECT_EQ(found[0].expected, 0x13U);
  EXPECT_EQ(found[0].read, 0x0U);
  EXPECT_EQ(found[1].code, "R202");
  EXPECT_FALSE(found[1].expected || found[1].read);
  EXPECT_EQ(found[2].read, 0x410fc231U);
}

// With several descriptions the chip's findings name their file as the file's own do.
TEST_F(CheckLiveAtReset, NamesTheFileOfEachFindingOfSeveralDescriptions) {
  const std::string timers = std::string(HEXLORE_TEST_DATA) + "/svd/timers.json";
  const RunResult result = check_live(kResetSvd, {"-j", timers});
  EXPECT_EQ(result.exit_code, 1) << result;
  for (const std::string& line :
       {"warning R201 " + timers + ":TIMER0.CTRL: reads 0x00000000, reset value 0x00000004",
        "warning R201 " + kResetSvd + ":UART0.CTRL: reads 0x00000000, reset value 0x00000013",
        "warning R202 " + kResetSvd + ":NOWHERE.STATE: not read at 0x50000000"}) {
    EXPECT_NE(result.out.find("\n" + line), std::string::npos) << line << "\n" << result.out;
  }
}

TEST_F(CheckLiveAtReset, SucceedsWhereTheChipHoldsItsResetValues) {
  ScratchDir dir;
  const std::string path = (dir.path() / "vectors.svd").string();
  std::ofstream(path, std::ios::binary) << kVectorsSvd;
  const RunResult result = check_live(path, {"-d"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("-> m0,4\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("-> m4,4\n"), std::string::npos) << result.err;
  EXPECT_TRUE(result.err.ends_with("\nNo findings\n")) << result.err;
}

// A session that fails ends the command as it ends read, before any finding is shown.
TEST(CheckLiveFailures, EndWithOneErrorLineAndStatusOne) {
  const HeldPort refusing(HeldPort::Kind::Refusing);
  const HeldPort silent(HeldPort::Kind::Silent);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--remote", refusing.remote()},
       "Error: Cannot connect to " + refusing.remote() + ": Connection refused (os error 111)\n"},
      {{"--remote", silent.remote(), "--timeout", "0.3"},
       "Error: " + silent.remote() + ": no answer within 0.3 s\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kBoardSvd, "check", "--live"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Skipped 12 registers that are write-only (TIMER0.INTCLEAR, TIMER1.INTCLEAR, "
              "DUALTIMER.TIMER1INTCLR, DUALTIMER.…); --force reads them\n" +
                  c.err);
  }
}

}  // namespace
}  // namespace hexlore::testing
