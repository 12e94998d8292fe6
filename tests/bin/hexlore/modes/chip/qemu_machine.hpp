// A real debug server for the end-to-end tests: QEMU's mps2-an385 board (a Cortex-M3 with
// the CMSDK timers and UARTs) with its gdb server on 127.0.0.1 and a free port, running an
// image the tests write themselves, or halted before its first instruction, and gdb to say
// what it reads at the same addresses.
//
// The image: the vector table (initial stack pointer 0x20008000, reset at 0x8), then code
// that sets TIMER0 counting down from 0xffffffff (RELOAD and VALUE 0xffffffff, CTRL 1) and
// loops, storing an ever larger count at 0x20000100.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package/tools.hpp"

namespace hexlore::testing {

inline constexpr std::uint32_t kCounterAddress = 0x20000100;
// Where the image starts: the program counter of a machine halted before its first
// instruction.
inline constexpr std::uint32_t kResetAddress = 0x8;

// The bytes of the image described above.
std::string counting_image();

class QemuMachine {
 public:
  // Why the machine cannot be had on this system (no qemu-system-arm or no gdb-multiarch),
  // or nothing.
  static std::optional<std::string> unavailable();

  enum class Start {
    Running,  // waited for until the image has counted
    Halted,   // as QEMU's -S has it: before the first instruction, until a debugger lets it go
  };

  // Starts QEMU, its server on a port held from before it starts, and, for a running
  // machine, waits until the image runs; started() says whether the server came up.
  explicit QemuMachine(Start start = Start::Running);
  // The same with an image of the test's own, which must store a word other than 0 at
  // kCounterAddress once it has got where the test wants it.
  explicit QemuMachine(const std::string& image, Start start = Start::Running);
  // The same with more of QEMU's arguments after the test's own (a -trace and its -D file).
  QemuMachine(const std::string& image, std::vector<std::string> arguments,
              Start start = Start::Running);
  QemuMachine(const QemuMachine&) = delete;
  QemuMachine& operator=(const QemuMachine&) = delete;
  // Stops QEMU and waits for it.
  ~QemuMachine();

  bool started() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  std::string remote() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& log() const { return log_; }

  // The 32-bit words gdb reads at the addresses (x/1xw each, in one session), or nothing
  // when gdb failed; a word gdb cannot read is nullopt.
  std::optional<std::vector<std::optional<std::uint32_t>>> gdb_words(
      const std::vector<std::uint32_t>& addresses) const;

  // The program counter, as gdb reads it in a session that it ends with its disconnect, so
  // that a halted machine stays halted (gdb_words() detaches, and lets it run); nothing when
  // gdb failed.
  std::optional<std::uint32_t> gdb_program_counter() const;

 private:
  bool launch(Start start);
  // Until the image has counted; a QEMU that ends meanwhile leaves the machine not started.
  void wait_for_the_image();

  ScratchDir dir_;
  std::vector<std::string> arguments_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string log_;
};

// The tests of one suite against one machine, started before the first test of the suite and
// stopped after the last; every test is skipped where QEMU cannot run.
class QemuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QemuMachine::unavailable()) return;
    machine_ = std::make_unique<QemuMachine>();
  }
  static void TearDownTestSuite() { machine_.reset(); }

  void SetUp() override {
    if (const auto reason = QemuMachine::unavailable()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(machine_->started()) << "QEMU did not start: " << machine_->log();
  }

  static inline std::unique_ptr<QemuMachine> machine_;
};

}  // namespace hexlore::testing
