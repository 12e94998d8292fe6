// The manual page renders without a warning, and documents every option and subcommand that
// the tool's own help lists, with the help text the tool gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tools.hpp"

namespace hexlore::testing {
namespace {

const std::string kPage = HEXLORE_SOURCE_DIR "/doc/hexlore.1";

RunResult render(const std::string& locale) {
  std::optional<std::string> man = find_program("man");
  return run(tool(*man, {"--warnings", "-l", kPage}, {"MANWIDTH=80", "LANG=" + locale}));
}

// Runs of white space as one blank, so that a phrase reads the same wherever the page's
// lines were broken.
std::string squeezed(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

struct HelpEntry {
  std::string names;  // as the help writes them: "-j,--json", "parse"
  std::string text;   // the help text; empty when there is none
};

// The options and subcommands of a help output: its lines that start with two blanks.
std::vector<HelpEntry> entries_of(const std::string& help) {
  std::vector<HelpEntry> entries;
  // The names, then their value's name (a word, or a word and the allowed values), then
  // two blanks or more before the help text.
  static const std::regex entry("^  (-[^ ]+|[a-z]+)(?: [^ ]+)*?(?: {2,}(.*))?$");
  for (const std::string& line : split_lines(help)) {
    std::smatch match;
    if (std::regex_match(line, match, entry)) entries.push_back({match[1], match[2]});
  }
  return entries;
}

std::string help_of(const std::vector<std::string>& args) {
  RunResult result = run(hexlore(args));
  EXPECT_EQ(result.exit_code, 0) << result;
  return result.out;
}

TEST(ManPage, RendersWithoutWarnings) {
  if (!find_program("man")) GTEST_SKIP() << "man is not installed";
  // The C locale renders for a plain terminal, C.UTF-8 with the page's UTF-8 glyphs.
  for (const std::string locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    RunResult result = render(locale);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "");
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "PAIRS", "INTERACTIVE SESSION",
          "OUTPUT", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"}) {
      EXPECT_NE(result.out.find("\n" + std::string(section) + "\n"), std::string::npos)
          << "no section " << section;
    }
  }
}

TEST(ManPage, DocumentsEveryOptionAndSubcommandOfTheHelp) {
  if (!find_program("man")) GTEST_SKIP() << "man is not installed";
  RunResult rendered = render("C");
  ASSERT_EQ(rendered.exit_code, 0) << rendered;
  std::string page = squeezed(rendered.out);

  std::vector<HelpEntry> top = entries_of(help_of({"--help"}));
  ASSERT_FALSE(top.empty());
  std::vector<HelpEntry> all = top;
  for (const HelpEntry& entry : top) {
    if (entry.names.starts_with("-")) continue;
    for (const HelpEntry& own : entries_of(help_of({entry.names, "--help"}))) {
      if (own.names.starts_with("-")) all.push_back(own);
    }
  }
  for (const HelpEntry& entry : all) {
    SCOPED_TRACE(entry.names);
    // "-j,--json" is written "-j, --json" on the page.
    std::string names = std::regex_replace(entry.names, std::regex(","), ", ");
    EXPECT_NE(page.find(names), std::string::npos) << "not on the page: " << names;
    EXPECT_NE(page.find(squeezed(entry.text)), std::string::npos)
        << "help text not on the page: " << entry.text;
  }
}

}  // namespace
}  // namespace hexlore::testing
