// Where the description and the pairs come from besides regular files: standard input as
// "-", /dev/stdin and FIFOs (as process substitution makes them) are read to their end and
// give what the same bytes give from a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/fifo_feeder.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

namespace fs = std::filesystem;

const std::string kChip = HEXLORE_TEST_DATA "/decode/chip.json";
const std::string kPairs = HEXLORE_TEST_DATA "/parse/pairs.txt";

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What the command gives with both inputs read from their files.
RunResult from_files(std::vector<std::string> args) {
  return run(hexlore(std::move(args)));
}

void expect_same(const RunResult& result, const RunResult& expected) {
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, expected.out);
  EXPECT_FALSE(expected.out.empty());
}

TEST(StandardInput, DashReadsTheDescriptionOrThePairs) {
  const RunResult listed = from_files({"-j", kChip, "print", ""});
  const RunResult parsed = from_files({"-j", kChip, "-w", "20", "parse", kPairs});
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string input;
    const RunResult& expected;
  };
  const Case cases[] = {
      {"-j -", {"-j", "-", "print", ""}, contents(kChip), listed},
      {"-j /dev/stdin", {"-j", "/dev/stdin", "print", ""}, contents(kChip), listed},
      {"parse -", {"-j", kChip, "-w", "20", "parse", "-"}, contents(kPairs), parsed},
      {"parse /dev/stdin",
       {"-j", kChip, "-w", "20", "parse", "/dev/stdin"},
       contents(kPairs),
       parsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_same(run(hexlore(c.args).with_input(c.input)), c.expected);
  }
}

// Standard input is /dev/null here: nothing to read is an empty document, or no pairs.
TEST(StandardInput, EmptyStandardInput) {
  const RunResult description = run(hexlore({"-j", "-", "print", ""}));
  EXPECT_EQ(description.exit_code, 1) << description;
  EXPECT_EQ(description.err, "Error: EOF while parsing a value at line 1 column 0\n");

  const RunResult pairs = run(hexlore({"-j", kChip, "parse", "-"}));
  EXPECT_EQ(pairs.exit_code, 0) << pairs;
  EXPECT_EQ(pairs.out, "");
}

TEST(StandardInput, BothFromStandardInputIsRejected) {
  const RunResult result = run(hexlore({"-j", "-", "parse", "-"}).with_input(contents(kPairs)));
  EXPECT_EQ(result.exit_code, 2) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(
      result.err.starts_with("error: the description and the file of pairs cannot both "
                             "be standard input ('-')\n"))
      << result;
}

// The description read from standard input leaves the prompt its terminal: the session
// reads its keys from /dev/tty.
TEST(StandardInput, SessionWithTheDescriptionFromStandardInput) {
  Invocation invocation = hexlore({"-j", "-"})
                              .set_env("NO_COLOR", "1")
                              .with_input(contents(kChip))
                              .on_terminal({80, 24, false, true, false});
  invocation.steps.push_back({"chip", "q\r"});
  invocation.steps.push_back({"Quit!", ""});
  const RunResult result = run(invocation);
  EXPECT_FALSE(result.timed_out) << result;
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_TRUE(result.terminal.ends_with("Quit!\r\n")) << result;
}

class NamedInputs : public ::testing::Test {
 protected:
  NamedInputs() {
    std::string pattern = (fs::temp_directory_path() / "input_e2e.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    dir_ = pattern;
  }
  ~NamedInputs() override {
    fifos_.join();
    fs::remove_all(dir_);
  }

  // A FIFO that a thread fills with `bytes` once the binary opens it.
  std::string fifo_with(const std::string& name, std::string bytes) {
    return fifos_.add((dir_ / name).string(), std::move(bytes));
  }

  fs::path dir_;
  FifoFeeder fifos_;
};

TEST_F(NamedInputs, FifosAreReadToTheirEnd) {
  const RunResult expected = from_files({"-j", kChip, "-w", "20", "parse", kPairs});
  const RunResult result = run(hexlore({"-j", fifo_with("chip.json", contents(kChip)), "-w", "20",
                                        "parse", fifo_with("pairs", contents(kPairs))}));
  expect_same(result, expected);
}

// Standard input redirected from a file: read from its start, and from where it stands when
// the shell has read a line of it first.
TEST_F(NamedInputs, StandardInputFromAFile) {
  const RunResult listed = from_files({"-j", kChip, "print", ""});
  const std::string whole = (dir_ / "chip.json").string();
  const std::string headed = (dir_ / "headed.json").string();
  std::ofstream(whole, std::ios::binary) << contents(kChip);
  std::ofstream(headed, std::ios::binary) << "not part of the description\n" << contents(kChip);
  for (const std::string& command : {
           "exec \"$0\" -j - print '' <'" + whole + "'",
           "{ read -r heading; exec \"$0\" -j - print ''; } <'" + headed + "'",
       }) {
    SCOPED_TRACE(command);
    Invocation shell;
    shell.program = "/bin/sh";
    shell.args = {"-c", command, HEXLORE_BINARY};
    expect_same(run(shell), listed);
  }
}

// Only "-" itself is standard input: a file of that name is read as "./-".
TEST_F(NamedInputs, AFileNamedDashIsReachedAsDotSlashDash) {
  const RunResult listed = from_files({"-j", kChip, "print", ""});
  const RunResult parsed = from_files({"-j", kChip, "-w", "20", "parse", kPairs});
  for (const auto& [what, file, command, expected] :
       std::vector<std::tuple<std::string, std::string, std::string, const RunResult*>>{
           {"description", kChip, "exec \"$0\" -j ./- print ''", &listed},
           {"pairs", kPairs, "exec \"$0\" -j '" + kChip + "' -w 20 parse ./-", &parsed},
       }) {
    SCOPED_TRACE(what);
    std::ofstream(dir_ / "-", std::ios::binary) << contents(file);
    Invocation shell;
    shell.program = "/bin/sh";
    shell.args = {"-c", "cd '" + dir_.string() + "' && " + command, HEXLORE_BINARY};
    // Standard input holds something else, which must not be read.
    shell.input = "not the input";
    expect_same(run(shell), *expected);
  }
}

}  // namespace
}  // namespace hexlore::testing
