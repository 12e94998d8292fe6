// The print subcommand through the binary: one "address, // name" line per matching register,
// in description order; a rejected pattern is reported with nothing on standard output; a
// failed write ends the run with status 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// TIM at 0x1000: CTRL, STATUS; HIGH at 0x100000000: STATUS, ctrl_shadow.
const std::string kChip = HEXLORE_TEST_DATA "/print/chip.json";

const std::string kAll =
    "0x00001000, // CTRL\n"
    "0x00001004, // STATUS\n"
    "0x100000000, // STATUS\n"
    "0x100000004, // ctrl_shadow\n";

struct Case {
  std::vector<std::string> args;  // after "-j chip.json"
  std::string out;
};

std::vector<std::string> with_chip(const std::string& json, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-j", json};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

TEST(Print, ListsMatchingRegistersInDescriptionOrder) {
  const std::vector<Case> cases = {
      {{"print", ""}, kAll},
      {{"-w", "5", "print", ""}, kAll},
      {{"print", "STATUS"}, "0x00001004, // STATUS\n0x100000000, // STATUS\n"},
      {{"print", "^CTRL$"}, "0x00001000, // CTRL\n"},
      {{"print", "(?i)ctrl"}, "0x00001000, // CTRL\n0x100000004, // ctrl_shadow\n"},
      {{"print", "TIM|HIGH"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult result = run(hexlore(with_chip(kChip, c.args)));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

TEST(Print, RejectedPatternIsReportedWithNothingListed) {
  const RunResult result = run(hexlore(with_chip(kChip, {"print", "("})));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: regex parse error:\n    (\n    ^\nerror: unclosed group\n");
}

// A listing longer than the output buffer holds goes out in several writes, whole and in
// order; on a full device the first failed write ends the run.
class PrintLong : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("hexlore-print-" + std::to_string(::getpid()) + ".json");
    std::string registers;
    for (int i = 0; i < 5000; ++i) {
      if (i > 0) registers += ",";
      registers += R"(["REGISTER_)" + std::to_string(i) + R"(",)" + std::to_string(i * 4) +
                   R"(,0,32,0,"Read",[]])";
      expected_ += listing_line(i);
    }
    std::ofstream(path_) << R"({"name":"long","peripherals":[["P",0,[)" + registers + "]]]}";
  }
  void TearDown() override { std::filesystem::remove(path_); }

  static std::string listing_line(int i) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%08x", i * 4);
    return std::string(address) + ", // REGISTER_" + std::to_string(i) + "\n";
  }

  std::filesystem::path path_;
  std::string expected_;
};

TEST_F(PrintLong, ListingLargerThanTheBufferComesOutWhole) {
  ASSERT_GT(expected_.size(), 128u * 1024);
  const RunResult result = run(hexlore(with_chip(path_.string(), {"print", ""})));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out == expected_) << "got " << result.out.size() << " bytes";
}

TEST_F(PrintLong, FullDeviceEndsTheRunWithTheSystemError) {
  for (const std::string& json : {kChip, path_.string()}) {
    SCOPED_TRACE(json);
    const RunResult result = run(hexlore(with_chip(json, {"print", ""})).stdout_to("/dev/full"));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, "Error: No space left on device (os error 28)\n");
  }
}

}  // namespace
}  // namespace hexlore::testing
