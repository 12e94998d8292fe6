// How read, write and watch leave the target, end to end: against QEMU machines started halted
// before their first instruction (-S), each test with a machine of its own, since a test that
// lets one run cannot stop it where it was again. By default the session ends with a detach,
// and the machine runs; with --halt it ends without one, and the machine stays where it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "json_lines.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";
const std::string kRamSvd = std::string(HEXLORE_TEST_DATA) + "/remote/ram-registers.svd";

class RunState : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = QemuMachine::unavailable()) GTEST_SKIP() << *reason;
    machine_ = std::make_unique<QemuMachine>(QemuMachine::Start::Halted);
    ASSERT_TRUE(machine_->started()) << "QEMU did not start: " << machine_->log();
  }

  // `hexlore -j DESCRIPTION SUBCOMMAND --remote MACHINE ARGUMENTS...`, which must succeed.
  RunResult hexlore_at(const std::string& description, const std::string& subcommand,
                       const std::vector<std::string>& arguments) const {
    std::vector<std::string> args = {"-j",       description,       "-f", "json", subcommand,
                                     "--remote", machine_->remote()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 0) << result;
    return result;
  }

  // The counter of the image, read with --halt, so that the read leaves the machine as it is.
  std::uint64_t counter() const {
    const std::vector<Shown> shown =
        shown_in_json(hexlore_at(kBoardJson, "read", {"--halt", "RAM.COUNTER"}).out);
    EXPECT_EQ(shown.size(), 1U);
    return shown.empty() ? 0 : shown.front().value;
  }

  std::uint32_t program_counter() const {
    const std::optional<std::uint32_t> pc = machine_->gdb_program_counter();
    EXPECT_TRUE(pc) << "gdb could not read the program counter at " << machine_->remote();
    return pc.value_or(0xdeadbeef);
  }

  std::unique_ptr<QemuMachine> machine_;
};

TEST_F(RunState, HaltLeavesAMachineThatWasHaltedBeforeItsFirstInstruction) {
  ASSERT_EQ(program_counter(), kResetAddress);
  struct Case {
    std::string description;
    std::string subcommand;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {kBoardJson, "read", {"--halt", "RAM.COUNTER"}},
      {kRamSvd, "write", {"--halt", "PORT.CTRL", "EN=ON"}},
  };
  for (const Case& c : cases) {
    hexlore_at(c.description, c.subcommand, c.arguments);
    // Two reads after it, a while apart: the image has not run, so its counter has not
    // moved from 0, and the machine stands where it started.
    EXPECT_EQ(counter(), 0U) << c.subcommand;
    EXPECT_EQ(counter(), 0U) << c.subcommand;
    EXPECT_EQ(program_counter(), kResetAddress) << c.subcommand;
  }
}

TEST_F(RunState, HaltEndsAWatchWithTheTargetStopped) {
  // The watch lets the target run between its reads, then stops it for good.
  hexlore_at(kBoardJson, "watch", {"--halt", "--interval", "0.1", "--count", "2", "RAM.COUNTER"});
  const std::uint64_t after_the_watch = counter();
  EXPECT_NE(after_the_watch, 0U) << "the image did not run during the watch";
  const std::uint32_t pc = program_counter();
  EXPECT_EQ(counter(), after_the_watch);
  EXPECT_EQ(program_counter(), pc);
}

TEST_F(RunState, TheDefaultDetachLetsAHaltedMachineRun) {
  std::uint64_t count = 0;
  for (int session = 0; session < 20 && count == 0; ++session) {
    const std::vector<Shown> shown =
        shown_in_json(hexlore_at(kBoardJson, "read", {"RAM.COUNTER"}).out);
    ASSERT_EQ(shown.size(), 1U);
    // The first read finds the image before its first instruction; each lets it run.
    if (session == 0) {
      EXPECT_EQ(shown.front().value, 0U);
    }
    // A read with --halt stops it where it has got to, on a loaded machine perhaps before
    // it has counted; the next read without lets it run again.
    count = counter();
  }
  EXPECT_NE(count, 0U) << "the image did not run after the reads";
  EXPECT_NE(program_counter(), kResetAddress);
}

}  // namespace
}  // namespace hexlore::testing
