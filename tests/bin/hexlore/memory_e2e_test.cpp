// Running out of memory after the description has loaded: whichever mode is writing its
// output, the run ends with the system's error and status 1, as a failed load does, and
// not by an abort. The descriptions hold one name 100 MB long, and the process may use
// 500 MB: enough to load one, not enough to write the name out as well.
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
const std::string kHugeName(100'000'000, 'A');
const std::string kOutOfMemory = "Error: Cannot allocate memory (os error 12)\n";
const std::string kPromptEnd = "\x1b[38;5;8m›\x1b[39m ";

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process: ctest runs the tests in processes of their own, side by side.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("hexlore_memory_e2e." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(pairs()) << "1000 1\n";
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }

  // A description of one register at 0x1000, named `register_name`, of a chip named
  // `chip_name`; each in a file of its own.
  std::string description(const std::string& chip_name, const std::string& register_name) {
    const std::string path = (dir_ / ("chip" + std::to_string(++files_) + ".json")).string();
    std::ofstream(path)
        << R"({"name":")" << chip_name
        << R"(","peripherals":[{"name":"P","addr":4096,"registers":[{"name":")" << register_name
        << R"(","addr":4096,"offset":0,"width":32,"reset_value":0,)"
        << R"("perm":"ReadWrite","fields":[{"name":"F","mask":1,"values":[]}]}]}]})";
    return path;
  }
  std::string pairs() const { return (dir_ / "pairs.txt").string(); }

  static Invocation limited(std::vector<std::string> args) {
    Invocation invocation = hexlore(std::move(args));
    invocation.address_space_limit = kAddressSpace;
    return invocation;
  }

  static Invocation session(const std::string& json) {
    Invocation invocation = limited({"-j", json});
    invocation.on_terminal({.err = false});
    return invocation;
  }

  std::filesystem::path dir_;
  int files_ = 0;
};

TEST_F(OutOfMemory, EveryCommandReportsItAndEndsWithStatusOne) {
  const std::string json = description("chip", kHugeName);
  const std::vector<std::vector<std::string>> modes = {
      {"decode", "0x1000", "1"}, {"parse", pairs()}, {"parse", "-i", pairs()}, {"print", "A"}};
  for (const auto& mode : modes) {
    std::vector<std::string> args = {"-j", json};
    args.insert(args.end(), mode.begin(), mode.end());
    SCOPED_TRACE(mode.front());
    const RunResult result = run(limited(args));
    EXPECT_EQ(result.exit_code, 1) << result.err.substr(0, 2000);
    EXPECT_EQ(result.err, kOutOfMemory);
  }
}

TEST_F(OutOfMemory, TheSessionReportsItWithTheTerminalRestored) {
  Invocation decoding = session(description("chip", kHugeName));
  decoding.steps = {{kPromptEnd, "1000 1\r"}};
  // The chip's name is the prompt's message: the prompt itself cannot be drawn.
  Invocation prompting = session(description(kHugeName, "R"));
  struct Case {
    const char* what;
    Invocation invocation;
    std::string shown;  // how far the session got
  };
  for (const auto& [what, invocation, shown] :
       std::vector<Case>{{"decoding", decoding, "\x1b[38;5;6m1000 1\x1b[39m"},
                         {"prompting", prompting, "Type 'q' to quit."}}) {
    SCOPED_TRACE(what);
    const RunResult result = run(invocation);
    EXPECT_NE(result.terminal.find(shown), std::string::npos);
    EXPECT_EQ(result.exit_code, 1) << result.err.substr(0, 2000);
    EXPECT_EQ(result.err, kOutOfMemory);
    EXPECT_EQ(result.terminal_restored, true);
  }
}

// The limit leaves room for loading: a listing of the same description that matches
// nothing runs as usual.
TEST_F(OutOfMemory, TheLimitStillLetsTheDescriptionLoad) {
  const RunResult result = run(limited({"-j", description("chip", kHugeName), "print", "^B"}));
  EXPECT_EQ(result.exit_code, 0) << result.err.substr(0, 2000);
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace hexlore::testing
