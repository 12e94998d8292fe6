// Running out of memory after the description has loaded: whichever mode is writing its
// output, the run ends with the system's error and status 1, as a failed load does, and
// not by an abort. The description holds a register whose name is 100 MB long, and the
// process may use 500 MB: enough to load it, not enough to write the name out as well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

constexpr std::uint64_t kAddressSpace = std::uint64_t{500} << 20;
constexpr std::size_t kNameBytes = 100'000'000;
const std::string kOutOfMemory = "Error: Cannot allocate memory (os error 12)\n";

class OutOfMemory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One folder per process: ctest runs each test in a process of its own, at the same time.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("hexlore_memory_e2e." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream json(description());
    json << R"({"name":"huge","peripherals":[{"name":"P","addr":4096,"registers":[{"name":")"
         << std::string(kNameBytes, 'A')
         << R"(","addr":4096,"offset":0,"width":32,"reset_value":0,"perm":"ReadWrite",)"
         << R"("fields":[{"name":"F","mask":1,"values":[]}]}]}]})";
    std::ofstream(pairs()) << "1000 1\n";
  }
  static void TearDownTestSuite() {
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }

  static std::string description() { return (dir_ / "huge.json").string(); }
  static std::string pairs() { return (dir_ / "pairs.txt").string(); }

  static Invocation limited(std::vector<std::string> args) {
    Invocation invocation = hexlore(std::move(args));
    invocation.address_space_limit = kAddressSpace;
    return invocation;
  }

  static inline std::filesystem::path dir_;
};

TEST_F(OutOfMemory, EveryModeReportsItAndEndsWithStatusOne) {
  const std::vector<std::vector<std::string>> modes = {
      {"decode", "0x1000", "1"}, {"parse", pairs()}, {"print", "A"}};
  for (const auto& mode : modes) {
    std::vector<std::string> args = {"-j", description()};
    args.insert(args.end(), mode.begin(), mode.end());
    SCOPED_TRACE(mode.front());
    const RunResult result = run(limited(args));
    EXPECT_EQ(result.exit_code, 1) << result.err.substr(0, 2000);
    EXPECT_EQ(result.err, kOutOfMemory);
  }
}

TEST_F(OutOfMemory, TheSessionReportsItWithTheTerminalRestored) {
  Invocation invocation = limited({"-j", description()});
  invocation.on_terminal({.err = false});
  invocation.steps = {{"\x1b[38;5;8m›\x1b[39m ", "1000 1\r"}};
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 1) << result.err.substr(0, 2000);
  EXPECT_EQ(result.err, kOutOfMemory);
  EXPECT_EQ(result.terminal_restored, true);
}

// The limit leaves room for loading: a listing of the same description that matches
// nothing runs as usual.
TEST_F(OutOfMemory, TheLimitStillLetsTheDescriptionLoad) {
  const RunResult result = run(limited({"-j", description(), "print", "^B"}));
  EXPECT_EQ(result.exit_code, 0) << result.err.substr(0, 2000);
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace hexlore::testing
