// Tab at the console: command words and register names for the first word, register names
// for the targets of a command, a register's fields for write's assignments, nothing where a
// file name or a value goes.
#include "modes/console/console_completion.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "description/hwio.hpp"
#include "description/load.hpp"
#include "prompt/completion.hpp"

namespace hexlore::console {
namespace {

// CTRL in TIMER0, TIMER1, UART0 and SPI0 (TIMER0's with fields EN and MODE); BAUD in UART0.
const silkmap::parsers::Hwio& chip() {
  static const auto loaded = silkmap::parsers::load_description(
      std::filesystem::path(HEXLORE_TEST_DATA "/names/chip.json"));
  return *loaded;
}

TEST(ConsoleCompletion, OffersWhatFitsWhereTheWordIs) {
  const RegisterNames names(chip().peripherals);
  const Completer completer = console_completion([&]() -> const RegisterNames& { return names; });
  struct Case {
    std::string line;  // the cursor at its end
    TabAction action;
    std::string word;  // Replace: what takes the word's place
  };
  const std::vector<Case> cases = {
      {"wr", TabAction::Replace, "write "},
      {"mon", TabAction::Replace, "monitor "},
      {"UART0.BA", TabAction::Replace, "UART0.BAUD "},
      // Blanks before the first word leave it the first.
      {"   wa", TabAction::Replace, "watch "},
      {" ", TabAction::List, ""},
      {"read UART0.BA", TabAction::Replace, "UART0.BAUD "},
      {"watch --count 3 UART0.BA", TabAction::Replace, "UART0.BAUD "},
      {"write TIMER0.CTRL M", TabAction::Replace, "MODE="},
      {"write TIMER0.CTRL EN=1 MO", TabAction::Replace, "MODE="},
      {"write TIMER0.CTRL MODE=", TabAction::Nothing, ""},
      {"save UART", TabAction::Nothing, ""},
      {"save now.txt UART0.BA", TabAction::Replace, "UART0.BAUD "},
      {"decode UART0.BA", TabAction::Replace, "UART0.BAUD "},
      {"decode UART0.BAUD 0x", TabAction::Nothing, ""},
      {"halt UART", TabAction::Nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TabResult result = complete_first_word(completer, c.line, c.line.size(), true);
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.word, c.word);
  }
}

}  // namespace
}  // namespace hexlore::console
