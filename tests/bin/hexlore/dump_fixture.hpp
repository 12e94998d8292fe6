// What the end-to-end tests of dump and diff share: the description of a real RP2040 and the
// dumps of its UART0 block in every form (tests/data/dump/), a folder of files for each test,
// and the runs of the binary that they compare with what parse makes of the same values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run.hpp"
#include "support/temp_dir.hpp"

namespace hexlore::testing {

inline const std::string kChip = HEXLORE_EXAMPLES "/rp2040.json";
inline const std::string kDumps = HEXLORE_TEST_DATA "/dump/";
inline const std::string kBase = "0x40034000";

// The files of one test, in a folder of its own.
class DumpFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) const {
    return dir_.write(name, bytes);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  TempDir dir_{"dump_e2e"};
};

// hexlore -j JSON -w WIDTH TOP... SUBCOMMAND OPTIONS... FILES...
inline RunResult run_subcommand(const std::string& subcommand,
                                const std::vector<std::string>& files,
                                const std::vector<std::string>& options,
                                const std::vector<std::string>& top, const std::string& json,
                                const std::string& width) {
  std::vector<std::string> args = {"-j", json, "-w", width};
  args.insert(args.end(), top.begin(), top.end());
  args.push_back(subcommand);
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), files.begin(), files.end());
  return run(hexlore(std::move(args)));
}

inline RunResult dump(const std::string& file, const std::vector<std::string>& options = {},
                      const std::vector<std::string>& top = {}, const std::string& json = kChip) {
  return run_subcommand("dump", {file}, options, top, json, "120");
}

inline RunResult diff(const std::string& before, const std::string& after,
                      const std::vector<std::string>& options = {},
                      const std::vector<std::string>& top = {}) {
  return run_subcommand("diff", {before, after}, options, top, kChip, "200");
}

// What parse makes of a file of pairs; it must succeed.
inline RunResult parse(const std::string& file, const std::vector<std::string>& top = {},
                       const std::string& json = kChip) {
  RunResult result = run_subcommand("parse", {file}, {}, top, json, "120");
  EXPECT_EQ(result.exit_code, 0) << result;
  return result;
}

}  // namespace hexlore::testing
