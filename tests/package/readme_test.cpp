// Every example of the README gives the output shown with it. An example block is a fenced
// block marked `console`; each of its lines that starts with "$ " is a command, and the lines
// after it, up to the next command or the end of the block, are what the command prints on
// standard output and standard error together. The commands run from the repository's root,
// through bash, with the hexlore under test first on PATH, no terminal and no other
// environment, so the output is the colour-free form a pipe gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools.hpp"

namespace hexlore::testing {
namespace {

struct Example {
  int line = 0;  // of the command in the README, counted from 1
  std::string command;
  std::string expected;
};

// The examples of a Markdown text, and the faults of the convention met on the way (text
// before the first command of a block, a block left open), as examples that cannot pass.
std::vector<Example> examples_of(const std::string& markdown) {
  std::vector<Example> examples;
  bool in_block = false;
  bool in_example_block = false;
  bool have_command = false;  // in this block
  int number = 0;
  for (const std::string& line : split_lines(markdown)) {
    ++number;
    if (line.starts_with("```")) {
      in_example_block = !in_block && line == "```console";
      in_block = !in_block;
      have_command = false;
      continue;
    }
    if (!in_example_block) continue;
    if (line.starts_with("$ ")) {
      examples.push_back({number, line.substr(2), ""});
      have_command = true;
    } else if (!have_command) {
      examples.push_back({number, "", "a console block must start with a '$ ' line"});
      have_command = true;
    } else {
      examples.back().expected += line + "\n";
    }
  }
  if (in_block) examples.push_back({number, "", "the README ends inside a fenced block"});
  return examples;
}

std::vector<Example> readme_examples() {
  return examples_of(read_file(std::filesystem::path(HEXLORE_SOURCE_DIR) / "README.md"));
}

void PrintTo(const Example& example, std::ostream* os) {
  *os << "README.md:" << example.line << ": $ " << example.command;
}

class ReadmeExample : public ::testing::TestWithParam<Example> {};

TEST_P(ReadmeExample, GivesTheOutputShown) {
  const Example& example = GetParam();
  ASSERT_FALSE(example.command.empty()) << "README.md:" << example.line << ": " << example.expected;
  std::string bin = std::filesystem::path(HEXLORE_BINARY).parent_path().string();
  Invocation shell;
  shell.program = "/bin/bash";
  shell.args = {"-c", "cd \"$1\" || exit 99; exec 2>&1; " + example.command, "bash",
                HEXLORE_SOURCE_DIR};
  shell.env = {"PATH=" + bin + ":/usr/local/bin:/usr/bin:/bin"};
  RunResult result = run(shell);
  ASSERT_FALSE(result.timed_out) << result;
  EXPECT_EQ(result.out, example.expected)
      << "README.md:" << example.line << ": $ " << example.command;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExample, ::testing::ValuesIn(readme_examples()),
                         [](const ::testing::TestParamInfo<Example>& example) {
                           return "line_" + std::to_string(example.param.line);
                         });

// The reader of the convention itself, on a small text: commands, their output, a blank line
// of output, blocks of other kinds, and the faults it must not pass over in silence.
TEST(ReadmeExamples, AreReadFromConsoleBlocksOnly) {
  std::string markdown =
      "```sh\n$ not run\n```\n"
      "```console\n$ one\nout 1\n\n$ two\n```\n"
      "```text\n$ not run either\n```\n"
      "```console\nstray\n$ three\n```\n"
      "```console\n$ four\n";
  std::vector<Example> examples = examples_of(markdown);
  ASSERT_EQ(examples.size(), 6u);
  EXPECT_EQ(examples[0].command, "one");
  EXPECT_EQ(examples[0].expected, "out 1\n\n");
  EXPECT_EQ(examples[0].line, 5);
  EXPECT_EQ(examples[1].command, "two");
  EXPECT_EQ(examples[1].expected, "");
  EXPECT_EQ(examples[2].command, "");  // "stray": text before the first command
  EXPECT_EQ(examples[3].command, "three");
  EXPECT_EQ(examples[4].command, "four");
  EXPECT_EQ(examples[5].command, "");  // the block never closes
}

}  // namespace
}  // namespace hexlore::testing
