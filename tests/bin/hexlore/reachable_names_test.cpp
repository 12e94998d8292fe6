// What a command line can name: never less than the parser would match, so that a run is
// read as it would be were the parser told of everything.
#include "reachable_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

struct Case {
  std::vector<const char*> arguments;  // after the program's name
  const char* names;
  bool reached;
};

// A command line, the program's name first, as the process is given it.
struct CommandLine {
  explicit CommandLine(const std::vector<const char*>& arguments) : argv{"hexlore"} {
    argv.insert(argv.end(), arguments.begin(), arguments.end());
  }
  ReachableNames reach() const {
    return ReachableNames::of(static_cast<int>(argv.size()), argv.data());
  }

  std::vector<const char*> argv;
};

TEST(ReachableNames, AnOptionIsReachedByEveryFormThatTheParserMatches) {
  const std::vector<Case> cases = {
      {{"-w", "80"}, "-w,--max-width", true},
      {{"-w80"}, "-w,--max-width", true},
      {{"-dw80"}, "-w,--max-width", true},
      {{"-dw80"}, "-d,--debug", true},
      {{"--max-width", "80"}, "-w,--max-width", true},
      {{"--max-width=80"}, "-w,--max-width", true},
      {{"--max-width="}, "-w,--max-width", true},
      {{"--force"}, "--force", true},
      {{"print", "x", "--color"}, "--color", true},
      // What no argument can stand for.
      {{"-j", "a.json", "print", "x"}, "-w,--max-width", false},
      {{"--colour"}, "--color", false},
      {{"--max"}, "-w,--max-width", false},
      {{"--wide"}, "-w,--max-width", false},
      {{"-W"}, "-w,--max-width", false},
      {{"-"}, "-w,--max-width", false},
      {{"w"}, "-w,--max-width", false},
      {{"--wide"}, "-w", false},
      {{}, "--force", false},
  };
  for (const Case& test : cases) {
    std::string arguments;
    for (const char* argument : test.arguments) arguments += std::string(" ") + argument;
    SCOPED_TRACE(std::string(test.names) + " in" + arguments);
    EXPECT_EQ(CommandLine(test.arguments).reach().option(test.names), test.reached);
  }
}

// The help lists every option and subcommand, however it is asked for.
TEST(ReachableNames, ACommandLineThatMayAskForHelpReachesEverything) {
  for (const char* help : {"-h", "--help", "-dh", "-hd", "help"}) {
    SCOPED_TRACE(help);
    const CommandLine line({"-j", "a.json", help});
    const ReachableNames reach = line.reach();
    EXPECT_TRUE(reach.option("--describe"));
    EXPECT_TRUE(reach.option("-V,--version"));
    EXPECT_TRUE(reach.subcommand("watch"));
  }
  const ReachableNames every = ReachableNames::every();
  EXPECT_TRUE(every.option("--describe"));
  EXPECT_TRUE(every.subcommand("watch"));
}

TEST(ReachableNames, ASubcommandIsReachedByItsWholeNameOnly) {
  const CommandLine line({"-j", "a.json", "print", "Watch", "watchx", "-dump"});
  const ReachableNames reach = line.reach();
  EXPECT_TRUE(reach.subcommand("print"));
  EXPECT_FALSE(reach.subcommand("watch"));
  EXPECT_FALSE(reach.subcommand("dump"));
  EXPECT_FALSE(reach.subcommand("decode"));
}

}  // namespace
}  // namespace hexlore
