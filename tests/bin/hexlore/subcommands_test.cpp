// The table of subcommands as the parser makes it: the help lists it in its order, and the
// options of the program stay the program's, whatever a row declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cli.hpp"
#include "environment.hpp"

namespace hexlore {
namespace {

struct Parsed {
  std::variant<Args, ParserExit> result;
  std::string out;  // what the parser had for standard output
  std::string err;
};

Parsed parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "hexlore");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  Output out(-1);
  ::testing::internal::CaptureStderr();
  auto result = parse_command_line(static_cast<int>(argv.size()), argv.data(), Environment{}, out);
  std::string err = ::testing::internal::GetCapturedStderr();
  return Parsed{std::move(result), out.buffer(), std::move(err)};
}

std::vector<std::string> names_of(const std::string& names) {
  std::vector<std::string> each;
  std::stringstream list(names);
  for (std::string name; std::getline(list, name, ',');) each.push_back(name);
  return each;
}

// The first word of every line of a help that lists an option, an argument or a subcommand.
std::vector<std::string> listed_in(const std::string& help) {
  std::vector<std::string> listed;
  std::stringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  ") && line.size() > 2 && line[2] != ' ') {
      listed.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return listed;
}

// A command line that the subcommand would take but for `extra`, put right after its name.
std::vector<std::string> with_extra(const CommandLayout& command, const std::string& extra) {
  std::vector<std::string> arguments = {"-j", "chip.json", command.name, extra};
  for (const Declared& argument : command.arguments) {
    if (argument.positional() && argument.required) arguments.push_back("0x1");
  }
  return arguments;
}

TEST(SubcommandTable, TheProgramsOptionsAreRefusedAfterEverySubcommandsName) {
  const std::vector<CommandLayout> layout = command_line_layout();
  ASSERT_GT(layout.size(), 1U);
  const CommandLayout& program = layout.front();
  for (auto command = layout.begin() + 1; command != layout.end(); ++command) {
    for (const Declared& option : program.arguments) {
      if (option.names == "-h,--help") continue;  // every subcommand has its own
      for (const std::string& name : names_of(option.names)) {
        SCOPED_TRACE(command->name + " " + name);
        const Parsed parsed = parse(with_extra(*command, name));
        ASSERT_TRUE(std::holds_alternative<ParserExit>(parsed.result));
        EXPECT_EQ(std::get<ParserExit>(parsed.result).status, kRejectedStatus);
        EXPECT_NE(parsed.err.find("not expected: " + name), std::string::npos) << parsed.err;
      }
    }
  }
}

TEST(SubcommandTable, TheHelpListsTheTableInItsOrderWithHelpLast) {
  const std::vector<CommandLayout> layout = command_line_layout();
  ASSERT_GT(layout.size(), 1U);
  for (const CommandLayout& command : layout) {
    SCOPED_TRACE("'" + command.name + "'");
    std::vector<std::string> expected;
    // Positional arguments have a group of their own, before the options.
    for (bool positional : {true, false}) {
      for (const Declared& argument : command.arguments) {
        if (argument.positional() == positional) expected.push_back(argument.names);
      }
    }
    if (command.name.empty()) {
      for (auto sub = layout.begin() + 1; sub != layout.end(); ++sub) expected.push_back(sub->name);
      EXPECT_EQ(layout.back().name, "help");
    }
    const std::vector<std::string> help_of_program = {"--help"};
    const std::vector<std::string> help_of_subcommand = {command.name, "--help"};
    const Parsed parsed = parse(command.name.empty() ? help_of_program : help_of_subcommand);
    ASSERT_TRUE(std::holds_alternative<ParserExit>(parsed.result)) << parsed.err;
    EXPECT_EQ(listed_in(parsed.out), expected) << parsed.out;
    const auto help_flag =
        std::find_if(command.arguments.begin(), command.arguments.end(),
                     [](const Declared& argument) { return argument.names == "-h,--help"; });
    ASSERT_NE(help_flag, command.arguments.end());
    // Only the version flag may follow it, on the program's own help.
    EXPECT_GE(help_flag - command.arguments.begin() + 2,
              static_cast<std::ptrdiff_t>(command.arguments.size()));
  }
}

// A subcommand's options are declared only when a command line or a help asks for them: the
// help subcommand shows the same help, every option in it, as the subcommand's own flag.
TEST(SubcommandTable, TheHelpSubcommandShowsWhatEachSubcommandsOwnHelpFlagShows) {
  const std::vector<CommandLayout> layout = command_line_layout();
  for (auto command = layout.begin() + 1; command != layout.end(); ++command) {
    SCOPED_TRACE(command->name);
    const Parsed own = parse({command->name, "--help"});
    ASSERT_TRUE(std::holds_alternative<ParserExit>(own.result)) << own.err;
    const Parsed asked = parse({"help", command->name});
    ASSERT_TRUE(std::holds_alternative<ParserExit>(asked.result)) << asked.err;
    EXPECT_EQ(std::get<ParserExit>(asked.result).status, 0);
    EXPECT_EQ(asked.out, own.out);
    EXPECT_EQ(listed_in(own.out).size(), command->arguments.size()) << own.out;
  }
}

// The parser is made to know only the subcommands a command line names, unless it may ask for
// the program's help: however that help is asked for, it lists the whole table.
TEST(SubcommandTable, EveryWayOfAskingForTheProgramsHelpListsTheWholeTable) {
  const std::vector<CommandLayout> layout = command_line_layout();
  std::vector<std::string> subcommand_names;
  for (auto command = layout.begin() + 1; command != layout.end(); ++command) {
    subcommand_names.push_back(command->name);
  }
  const Parsed plain = parse({"--help"});
  const std::vector<std::vector<std::string>> asked_for = {
      {"-h"},
      {"-dh"},
      {"-hd"},
      {"help"},
      {"-j", "chip.json", "--debug", "-h"},
      {"-dj", "x", "help"},
  };
  for (const std::vector<std::string>& arguments : asked_for) {
    SCOPED_TRACE(arguments.back());
    const Parsed parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<ParserExit>(parsed.result)) << parsed.err;
    EXPECT_EQ(std::get<ParserExit>(parsed.result).status, 0);
    EXPECT_EQ(parsed.out, plain.out);
    const std::vector<std::string> listed = listed_in(parsed.out);
    EXPECT_TRUE(std::equal(subcommand_names.rbegin(), subcommand_names.rend(), listed.rbegin()))
        << parsed.out;
  }
}

// A word that names no subcommand is refused, and the usage still offers one.
TEST(SubcommandTable, AWordThatNamesNoSubcommandIsRefusedWithTheUsageOfTheProgram) {
  for (const std::string word : {"nosuch", "Print", "prin", "printx"}) {
    SCOPED_TRACE(word);
    const Parsed parsed = parse({"-j", "chip.json", word, "x"});
    ASSERT_TRUE(std::holds_alternative<ParserExit>(parsed.result));
    EXPECT_EQ(std::get<ParserExit>(parsed.result).status, kRejectedStatus);
    EXPECT_NE(parsed.err.find("not expected: "), std::string::npos) << parsed.err;
    EXPECT_NE(parsed.err.find("\nUsage: hexlore [OPTIONS] [SUBCOMMAND]\n"), std::string::npos)
        << parsed.err;
  }
}

// -j may be given once for each file of a description, in the order they are to be read, and
// still takes one value each time: the next argument is the subcommand.
TEST(ProgramOptions, EachJsonTakesOneFileInTheOrderGiven) {
  const Parsed several = parse({"-j", "a.json", "--json", "-", "-jb.svd", "--json=c.json", "--core",
                                "armv7em", "print", "x"});
  ASSERT_TRUE(std::holds_alternative<Args>(several.result)) << several.err;
  const Args& args = std::get<Args>(several.result);
  EXPECT_EQ(args.descriptions,
            (std::vector<std::filesystem::path>{"a.json", "-", "b.svd", "c.json"}));
  EXPECT_EQ(args.core, "armv7em");

  const Parsed one = parse({"-j", "a.json", "print", "x"});
  ASSERT_TRUE(std::holds_alternative<Args>(one.result)) << one.err;
  EXPECT_EQ(std::get<Args>(one.result).descriptions, std::vector<std::filesystem::path>{"a.json"});
  EXPECT_FALSE(std::get<Args>(one.result).core.has_value());

  const Parsed two_values = parse({"-j", "a.json", "b.json", "print", "x"});
  ASSERT_TRUE(std::holds_alternative<ParserExit>(two_values.result));
  EXPECT_NE(two_values.err.find("not expected: b.json"), std::string::npos) << two_values.err;
}

// The parser is told of an option only when an argument can name it: run together, long or
// with "=", each is read as ever, and one not given keeps its default.
TEST(ProgramOptions, EachFormOfAnOptionIsReadAndTheOthersKeepTheirDefaults) {
  const Parsed given = parse({"-dw80", "-fjson", "--color=never", "--describe", "--core=armv7m",
                              "-j", "a.json", "print", "x"});
  ASSERT_TRUE(std::holds_alternative<Args>(given.result)) << given.err;
  const Args& args = std::get<Args>(given.result);
  EXPECT_TRUE(args.debug);
  EXPECT_EQ(args.max_width, 80U);
  EXPECT_EQ(args.format, Format::Json);
  EXPECT_EQ(args.color, ColorChoice::Never);
  EXPECT_TRUE(args.describe);
  EXPECT_EQ(args.core, "armv7m");

  const Parsed none = parse({"-j", "a.json", "print", "x"});
  ASSERT_TRUE(std::holds_alternative<Args>(none.result)) << none.err;
  const Args& defaults = std::get<Args>(none.result);
  EXPECT_FALSE(defaults.debug);
  EXPECT_FALSE(defaults.max_width.has_value());
  EXPECT_EQ(defaults.format, Format::Table);
  EXPECT_EQ(defaults.color, ColorChoice::Auto);
  EXPECT_FALSE(defaults.describe);
  EXPECT_FALSE(defaults.core.has_value());
}

// A subcommand asks whether its options were given also of those the parser was not told of.
TEST(ProgramOptions, ASubcommandKnowsWhichOfItsOptionsWereGiven) {
  const Parsed plain = parse({"-j", "a.json", "check"});
  EXPECT_TRUE(std::holds_alternative<Args>(plain.result)) << plain.err;
  const Parsed forced = parse({"-j", "a.json", "check", "--force"});
  ASSERT_TRUE(std::holds_alternative<ParserExit>(forced.result));
  EXPECT_NE(forced.err.find("error: --force needs --live\n"), std::string::npos) << forced.err;
}

}  // namespace
}  // namespace hexlore
