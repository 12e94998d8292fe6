// The manual page renders without a warning, and documents every option and subcommand that
// the tool's own help lists, with the help text the tool gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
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

// An entry of the page's OPTIONS or COMMANDS section: the line after a ".TP", and for a
// command, the entries of the ".RS" block that follows it.
struct PageEntry {
  std::vector<std::string> names;   // "-j", "--json"; a command's name
  std::vector<std::string> values;  // the words in capitals: "JSON", or "ADDR", "VALUE"
  std::vector<PageEntry> options;
};

// The words of a tag line, its escapes, quotes, brackets and "..." taken out.
std::vector<std::string> words_of_tag(std::string line) {
  line = line.substr(line.find(' ') + 1);  // the macro: .B, .BI, .BR
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  line = std::regex_replace(line, std::regex(R"(\\f[RIBP]|\\&|"|\[|\]|\.\.\.|,)"), " ");
  std::vector<std::string> words;
  std::stringstream split(line);
  for (std::string word; split >> word;) words.push_back(word);
  return words;
}

PageEntry entry_of_tag(const std::string& line, bool command) {
  PageEntry entry;
  static const std::regex value("[A-Z][A-Z_:=]*");
  for (const std::string& word : words_of_tag(line)) {
    if (std::regex_match(word, value)) {
      entry.values.push_back(word);
    } else if (word.starts_with("-") || (command && entry.names.empty())) {
      entry.names.push_back(word);
    }
  }
  return entry;
}

// The entries of the section `title` of the page's source.
std::vector<PageEntry> entries_of_section(const std::string& title, bool commands) {
  std::vector<PageEntry> entries;
  bool inside = false;
  bool tag_next = false;
  int depth = 0;
  for (const std::string& line : split_lines(read_file(kPage))) {
    if (line.starts_with(".SH ")) {
      inside = line == ".SH " + title;
      continue;
    }
    if (!inside) continue;
    if (line == ".RS") ++depth;
    if (line == ".RE") --depth;
    if (tag_next) {
      PageEntry entry = entry_of_tag(line, commands && depth == 0);
      if (depth == 0) {
        entries.push_back(std::move(entry));
      } else if (!entries.empty()) {
        entries.back().options.push_back(std::move(entry));
      }
    }
    tag_next = line == ".TP";
  }
  return entries;
}

std::vector<std::string> names_of(const Declared& argument) {
  std::vector<std::string> names;
  std::stringstream list(argument.names);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

// The options of a command as the page is to list them, one entry each; a subcommand's help
// flag is left to the page's word that every subcommand has one.
std::vector<std::string> option_names(const CommandLayout& command) {
  std::vector<std::string> names;
  for (const Declared& argument : command.arguments) {
    if (argument.positional() || (!command.name.empty() && argument.names == "-h,--help")) {
      continue;
    }
    for (const std::string& name : names_of(argument)) names.push_back(name);
  }
  return names;
}

// The entries' options in the command's order, each entry with the value name of its one
// option; an entry that stands for several options ("--remote, --timeout: as for read")
// shows none.
void expect_options_as_declared(const std::vector<PageEntry>& entries,
                                const CommandLayout& command) {
  std::vector<std::string> listed;
  for (const PageEntry& entry : entries) {
    listed.insert(listed.end(), entry.names.begin(), entry.names.end());
    std::vector<std::string> values;
    for (const Declared& argument : command.arguments) {
      const std::vector<std::string> names = names_of(argument);
      if (!argument.positional() && names == entry.names && !argument.value_name.empty()) {
        values.push_back(argument.value_name);
      }
    }
    EXPECT_EQ(entry.values, values) << "the entry of " << entry.names.front();
  }
  EXPECT_EQ(listed, option_names(command));
}

TEST(ManPage, ListsTheOptionsAndCommandsOfTheCommandLineInItsOrder) {
  const std::vector<CommandLayout> layout = command_line_layout();
  ASSERT_GT(layout.size(), 1U);
  {
    SCOPED_TRACE("OPTIONS");
    expect_options_as_declared(entries_of_section("OPTIONS", false), layout.front());
  }
  const std::vector<PageEntry> commands = entries_of_section("COMMANDS", true);
  ASSERT_EQ(commands.size() + 1, layout.size());
  for (std::size_t at = 0; at < commands.size(); ++at) {
    const CommandLayout& command = layout[at + 1];
    SCOPED_TRACE(command.name);
    ASSERT_FALSE(commands[at].names.empty());
    EXPECT_EQ(commands[at].names.front(), command.name);
    std::vector<std::string> arguments;
    for (const Declared& argument : command.arguments) {
      if (argument.positional()) arguments.push_back(argument.names);
    }
    EXPECT_EQ(commands[at].values, arguments);
    expect_options_as_declared(commands[at].options, command);
  }
}

}  // namespace
}  // namespace hexlore::testing
