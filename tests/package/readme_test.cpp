// Every example of the README gives the output shown with it. An example block is a fenced
// block marked `console`; each of its lines that starts with "$ " is a command, and the lines
// after it, up to the next command or the end of the block, are what the command prints on
// standard output and standard error together. The commands run from the repository's root,
// through bash, with the hexlore under test first on PATH, no terminal and no other
// environment, so the output is the colour-free form a pipe gets.
//
// A command whose output shows finished prompt lines ("✔ CHIP · ANSWER") is a session: it runs
// on a pseudo-terminal, each answer is typed at the prompt in turn, and what the terminal then
// shows, with colours left out, is compared with the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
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

// The answers typed in a session: what follows " · " on each finished prompt line.
std::vector<std::string> answers_in(const std::string& output) {
  std::vector<std::string> answers;
  static const std::regex finished("^✔ .* · (.*)$");
  for (const std::string& line : split_lines(output)) {
    std::smatch match;
    if (std::regex_match(line, match, finished)) answers.push_back(match[1]);
  }
  return answers;
}

// The text a terminal shows once it has been sent `bytes`: the line ends and cursor movements
// that the prompt uses are carried out, colours are dropped, every character takes one column
// and nothing wraps. Any other escape sequence shows as "<ESC>", so it cannot pass unseen.
std::string screen_of(const std::string& bytes) {
  using Row = std::vector<std::string>;  // one character a column
  std::vector<Row> rows(1);
  std::size_t row = 0;
  std::size_t column = 0;
  auto put = [&](std::string character) {
    if (rows[row].size() <= column) rows[row].resize(column + 1, " ");
    rows[row][column++] = std::move(character);
  };
  auto is_continuation = [&](std::size_t at) {
    return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xc0) == 0x80;
  };
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\r') {
      column = 0;
      ++i;
    } else if (bytes[i] == '\n') {
      if (++row == rows.size()) rows.emplace_back();
      ++i;
    } else if (bytes.compare(i, 2, "\x1b[") == 0) {
      std::size_t end = bytes.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos) break;
      const std::string digits = bytes.substr(i + 2, end - i - 2);
      const std::size_t n = digits.empty() ? 1 : std::stoul(digits);
      switch (bytes[end]) {
        case 'm':  // colours and bold
          break;
        case 'A':
          row -= std::min(n, row);
          break;
        case 'B':
          row += n;
          if (rows.size() <= row) rows.resize(row + 1);
          break;
        case 'C':
          column += n;
          break;
        case 'J':  // clear from the cursor to the end of the screen
          if (rows[row].size() > column) rows[row].resize(column);
          rows.resize(row + 1);
          break;
        default:
          put("<ESC>");
      }
      i = end + 1;
    } else {
      std::size_t length = 1;
      while (is_continuation(i + length)) ++length;
      put(bytes.substr(i, length));
      i += length;
    }
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const Row& line : rows) {
    for (const std::string& character : line) text += character;
    text += "\n";
  }
  return text;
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
  const std::vector<std::string> answers = answers_in(example.expected);
  if (!answers.empty()) {
    // Wide enough that no table is cut to the terminal's width.
    shell.on_terminal({.columns = 250, .rows = 50});
    for (const std::string& answer : answers) shell.steps.push_back({"›", answer + "\r"});
  }
  RunResult result = run(shell);
  ASSERT_FALSE(result.timed_out) << result;
  const std::string shown = answers.empty() ? result.out : screen_of(result.terminal);
  EXPECT_EQ(shown, example.expected) << "README.md:" << example.line << ": $ " << example.command;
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

// The terminal's side of a session, on the sequences the prompt writes: a redrawn prompt, an
// answer drawn over it, cursor movements, colours.
TEST(ReadmeExamples, ScreenShowsWhatTheTerminalWouldShow) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plain\r\nlines\r\n", "plain\nlines\n"},
      {"\x1b[38;5;10m?\x1b[39m ab\rxy", "xyab\n"},
      {"? 12\r\x1b[J✔ · 12\r\n", "✔ · 12\n"},
      {"one\r\ntwo\r\nthree\r\x1b[2A\x1b[J1\r\n", "1\n"},
      {"ab\r\x1b[1Cx", "ax\n"},
      {"\x1b[6n", "<ESC>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_of(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace hexlore::testing
