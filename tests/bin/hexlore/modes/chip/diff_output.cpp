/*
 * Takes the expected text from the program itself: each value goes into its own scratch file, and
 * diff runs on the two.
 */
#include "diff_output.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "package/tools.hpp"
#include "support/run.hpp"

namespace hexlore::testing {

namespace {

// Both numbers are hex without 0x: 0x20001000 and 0x00ff0000 give "20001000 ff0000".
std::string pair_line(std::uint64_t address, std::uint64_t value) {
  char text[48];
  std::snprintf(text, sizeof text, "%llx %llx\n", static_cast<unsigned long long>(address),
                static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::string diff_output(const std::string& description, const std::vector<std::string>& options,
                        std::uint64_t address, std::uint64_t before, std::uint64_t after) {
  ScratchDir dir;
  const std::string then = (dir.path() / "before.pairs").string();
  const std::string now = (dir.path() / "after.pairs").string();
  // The stream is a temporary, closed when the statement ends, so the file is complete before the
  // run reads it.
  std::ofstream(then) << pair_line(address, before);
  std::ofstream(now) << pair_line(address, after);
  std::vector<std::string> args = {"-j", description};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"diff", "--input", "pairs", then, now});
  RunResult result = run(hexlore(args));
  EXPECT_EQ(result.exit_code, 0) << result;
  return result.out;
}

}  // namespace hexlore::testing
