// The console's lines taken apart: each command word with what it takes, the lines that are
// pairs to decode, and the shapes that are refused.
#include "modes/console/console_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hexlore::console {
namespace {

using silkmap::parsers::Result;
using namespace std::chrono_literals;

// Commands are compared whole, so defaults count too: a watch without options must come out with
// an interval of 1s, a count of 0 and no until conditions.
TEST(ConsoleCommand, TakesEachCommandWordWithWhatItTakes) {
  struct Case {
    std::string line;
    Command command;
  };
  // write holds its register either as a name or as an address, with the other left empty or 0:
  // "0x40004008" gives {"", 0x40004008}. The targets of read and watch stay text even when they
  // are addresses.
  const std::vector<Case> cases = {
      {"read UART0.CTRL", ReadLine{{"UART0.CTRL"}}},
      {"  read\tUART0.*  0x40004000 ", ReadLine{{"UART0.*", "0x40004000"}}},
      {"write UART0.CTRL TXEN=1 =0x3", WriteLine{"UART0.CTRL", 0, {"TXEN=1", "=0x3"}}},
      {"write 0x40004008 =5", WriteLine{"", 0x40004008, {"=5"}}},
      {"watch RAM.COUNTER", WatchLine{{"RAM.COUNTER"}, 1s, 0, {}}},
      {"watch --interval 0.25 --count 3 A B", WatchLine{{"A", "B"}, 250ms, 3, {}}},
      {"watch --count=2 A --until A.F==1 --until=A.G!=0 --interval=2",
       WatchLine{{"A"}, 2s, 2, {"A.F==1", "A.G!=0"}}},
      {"diff before.txt", DiffLine{"before.txt"}},
      {"save now.txt", SaveLine{"now.txt", {}}},
      {"save now.txt UART0.* TIMER0.CTRL", SaveLine{"now.txt", {"UART0.*", "TIMER0.CTRL"}}},
      // The rest of the line as typed, its inner blanks kept.
      {"monitor  info   registers ", MonitorLine{"info   registers"}},
      {"halt", Bare::Halt},
      {"continue ", Bare::Continue},
      {"help", Bare::Help},
      {"quit", Bare::Quit},
      {"", Bare::Blank},
      {" \t ", Bare::Blank},
  };
  for (const Case& c : cases) {
    Result<Command> command = parse_command(c.line);
    ASSERT_TRUE(command) << c.line << ": " << command.error().message();
    EXPECT_EQ(*command, c.command) << c.line;
  }
}

// The pair is handed on as text, not taken apart: blanks around it go, the blank or comma inside
// it stays, and a leading decode is dropped. Command words match by case, so "READ 5" is a pair.
TEST(ConsoleCommand, ALineWithoutACommandWordIsAPairToDecode) {
  struct Case {
    std::string line;
    std::string pair;
  };
  const std::vector<Case> cases = {
      {"40001000 a5", "40001000 a5"},
      {"  UART0.CTRL 1f ", "UART0.CTRL 1f"},
      {"0x40001000,0x5", "0x40001000,0x5"},
      // Only a whole first word is a command word.
      {"reader 5", "reader 5"},
      {"read,5", "read,5"},
      {"READ 5", "READ 5"},
      {"decode UART0.CTRL 1f", "UART0.CTRL 1f"},
      // A register named as a command word goes through decode.
      {"decode read 5", "read 5"},
  };
  for (const Case& c : cases) {
    Result<Command> command = parse_command(c.line);
    ASSERT_TRUE(command) << c.line << ": " << command.error().message();
    // Wrapped in Command so that both sides of the comparison have the same type.
    EXPECT_EQ(*command, Command(DecodeLine{c.pair})) << c.line;
  }
}

TEST(ConsoleCommand, RefusesALineOfTheWrongShape) {
  struct Case {
    std::string line;
    std::string message;
  };
  // In "watch --count 2" the 2 is used up as the option's value, which leaves no target. A typed
  // count of 0 is refused, although 0 is what WatchLine holds when no count is given. An option
  // must match whole: "--counter=3" is not read as --count.
  const std::vector<Case> cases = {
      {"read", "read needs at least one TARGET"},
      {"write UART0.CTRL", "write needs REGISTER and ASSIGNMENT..."},
      {"write 0xzz =1", "invalid REGISTER '0xzz': "},
      {"watch", "watch needs at least one TARGET"},
      {"watch --count 2", "watch needs at least one TARGET"},
      {"watch A --count", "watch: --count needs a value"},
      {"watch A --count 0", "watch: invalid value '0' for --count: the count must be at least 1"},
      {"watch A --interval soon", "watch: invalid value 'soon' for --interval: "},
      {"watch A --timestamps", "watch: unknown option '--timestamps'"},
      {"watch A --counter=3", "watch: unknown option '--counter=3'"},
      {"diff", "diff takes one SNAPSHOT"},
      {"diff a b", "diff takes one SNAPSHOT"},
      {"save", "save needs a FILE"},
      {"decode", "decode needs ADDR|NAME and VALUE"},
      {"monitor  ", "monitor needs the TEXT of a command"},
      {"halt now", "halt takes nothing after it"},
      {"quit 1", "quit takes nothing after it"},
  };
  for (const Case& c : cases) {
    Result<Command> command = parse_command(c.line);
    ASSERT_FALSE(command) << c.line;
    // Only the start is compared: messages such as "invalid REGISTER '0xzz': " go on with a reason
    // that is not pinned here.
    EXPECT_TRUE(command.error().message().starts_with(c.message))
        << c.line << ": " << command.error().message();
  }
}

TEST(ConsoleCommand, TheHelpListsEveryCommandWordOnceEachLineAligned) {
  const std::string help = help_text();
  std::size_t lines = 0;
  std::size_t about_column = std::string::npos;
  for (const CommandWord& each : command_words()) {
    EXPECT_TRUE(is_command_word(each.word));
    // The blanks on both sides keep a usage from being found inside a longer word.
    const std::size_t at = help.find("  " + std::string(each.usage) + " ");
    ASSERT_NE(at, std::string::npos) << each.word;
    // With no newline before the match, the usage is on the first line, which starts at 0;
    // otherwise the line starts one past that newline.
    const std::size_t line_start =
        help.rfind('\n', at) == std::string::npos ? 0 : help.rfind('\n', at) + 1;
    const std::size_t column = help.find(each.about, at) - line_start;
    // npos means no column is known yet: the first command word sets it, and the later ones must
    // match it.
    if (about_column == std::string::npos) about_column = column;
    EXPECT_EQ(column, about_column) << each.word;
    ++lines;
  }
  // One newline for each command word leaves no room in the help for a heading, a blank line or an
  // entry that wraps.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), static_cast<std::ptrdiff_t>(lines));
  // Neither the beginning of a command word nor an empty string passes for one.
  EXPECT_FALSE(is_command_word("rea"));
  EXPECT_FALSE(is_command_word(""));
}

}  // namespace
}  // namespace hexlore::console
