// A history far larger than the process may grow, end to end: the session reads only the
// newest lines, from the end of the file, so it reaches its prompt, recalls them and trims the
// file within an address space of 500 MB, which the whole of a gigabyte would not fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

constexpr std::uint64_t kAddressSpace = std::uint64_t{500} << 20;
constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;
const std::string kPromptEnd = "\x1b[38;5;8m›\x1b[39m ";

TEST(HistoryMemory, AGigabyteOfHistoryCostsOnlyItsNewestLines) {
  // One folder per process: ctest runs the tests in processes of their own, side by side.
  const std::filesystem::path state = std::filesystem::path(::testing::TempDir()) /
                                      ("hexlore_history_memory." + std::to_string(::getpid()));
  const std::filesystem::path history = state / "hexlore" / "history";
  std::filesystem::create_directories(history.parent_path());
  std::ofstream(history) << "";
  std::filesystem::resize_file(history, kGigabyte);  // a hole, which takes no room on disk
  std::ofstream(history, std::ios::app) << "\n40001000 3\n40001000 a5\n";

  Invocation invocation = hexlore({"-j", HEXLORE_TEST_DATA "/interactive/chip.json"});
  invocation.address_space_limit = kAddressSpace;
  invocation.set_env("NO_COLOR", "1").set_env("XDG_STATE_HOME", state.string());
  invocation.on_terminal({.err = false});
  const std::string up = "\x1b[A";
  invocation.steps = {
      {kPromptEnd, up + up + "\r"}, {"IN // 0x40001000: 0x00000003", ""}, {kPromptEnd, "q\r"}};
  const RunResult result = run(invocation);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.err.substr(0, 2000);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.terminal.ends_with("Quit!\r\n"));
  // The answer made the file hold more than the limit: trimmed, it is small again.
  EXPECT_LT(std::filesystem::file_size(history), std::uintmax_t{1} << 20);

  std::error_code ignored;
  std::filesystem::remove_all(state, ignored);
}

}  // namespace
}  // namespace hexlore::testing
