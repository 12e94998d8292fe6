#include "decode/register_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/hwio.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// CTRL in TIMER0, TIMER1, UART0 and SPI0; four registers at 0x40004000 in SERIAL0; ABC at
// 0x40004010 while AT_ABC lies at 0xabc; STATE in GLOBAL_RADIO_S.
const silkmap::parsers::Hwio& chip() {
  static const auto loaded = silkmap::parsers::load_description(
      std::filesystem::path(HEXLORE_TEST_DATA "/names/chip.json"));
  return *loaded;
}

struct NameCase {
  std::string name;
  std::string expected;  // "PERIPHERAL.REGISTER @ address", or the error message
};

std::string outcome(const RegisterNames& names, const std::string& name) {
  Result<Located> found = names.find(name);
  if (!found) return found.error().message();
  return qualified_name(*found) + " @ " + std::to_string(found->reg->addr);
}

TEST(RegisterNames, FindsQualifiedAndUniqueNamesAndExplainsTheRest) {
  const RegisterNames names(chip().peripherals);
  const std::vector<NameCase> cases = {
      {"UART0.CTRL", "UART0.CTRL @ 1073750016"},
      {"TIMER1.CTRL", "TIMER1.CTRL @ 1073745920"},
      {"BAUD", "UART0.BAUD @ 1073750020"},
      {"SPI_CTRLA", "SERIAL0.SPI_CTRLA @ 1073758208"},  // not the first at its address
      {"ABC", "SERIAL0.ABC @ 1073758224"},              // a name, though it reads as hex
      {"CTRL",
       "Register name 'CTRL' is ambiguous: TIMER0.CTRL, TIMER1.CTRL, UART0.CTRL and 1 more"},
      {"UART0.CRTL", "Couldn't find register named 'UART0.CRTL'; did you mean UART0.CTRL?"},
      {"BUAD", "Couldn't find register named 'BUAD'; did you mean BAUD?"},
      {"TIMER2.CTRL",
       "Couldn't find register named 'TIMER2.CTRL'; did you mean TIMER0.CTRL or TIMER1.CTRL?"},
      {"NOTHING_LIKE_IT", "Couldn't find register named 'NOTHING_LIKE_IT'"},
      // A prefix of the peripheral's name left out.
      {"RADIO_S.STATE",
       "Couldn't find register named 'RADIO_S.STATE'; did you mean GLOBAL_RADIO_S.STATE?"},
      {"ADIO_S.STATE", "Couldn't find register named 'ADIO_S.STATE'"},  // not at a boundary
      {"uart0.ctrl", "Couldn't find register named 'uart0.ctrl'"},      // case counts
      {"UART0.", "Couldn't find register named 'UART0.'"},
      {"UART0", "Couldn't find register named 'UART0'"},  // a peripheral is not a register
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(outcome(names, c.name), c.expected) << c.name;
  }
}

// The name as find_ignoring_case() takes it: "PERIPHERAL.REGISTER", with " (case ignored)"
// when it was, or the error.
std::string folded_outcome(const RegisterNames& names, const std::string& name) {
  Result<RegisterNames::Match> match = names.find_ignoring_case(name);
  if (!match) return match.error().message();
  return qualified_name(match->found) + (match->case_ignored ? " (case ignored)" : "");
}

TEST(RegisterNames, TakesANameInOtherCaseThatOneRegisterHas) {
  const RegisterNames names(chip().peripherals);
  const std::vector<NameCase> cases = {
      {"UART0.CTRL", "UART0.CTRL"},  // exact names are not folded
      {"uart0.ctrl", "UART0.CTRL (case ignored)"},
      {"Uart0.Baud", "UART0.BAUD (case ignored)"},
      {"baud", "UART0.BAUD (case ignored)"},
      {"global_radio_s.state", "GLOBAL_RADIO_S.STATE (case ignored)"},
      {"spi_ctrla", "SERIAL0.SPI_CTRLA (case ignored)"},
      // Several registers have it: find()'s error, in the case given.
      {"ctrl", "Couldn't find register named 'ctrl'"},
      {"CTRL",
       "Register name 'CTRL' is ambiguous: TIMER0.CTRL, TIMER1.CTRL, UART0.CTRL and 1 more"},
      // Only plain names are folded; a pattern's characters are never read as a name.
      {"uart0.ctr.", "Couldn't find register named 'uart0.ctr.'"},
      {"uart0.c*", "Couldn't find register named 'uart0.c*'"},
      {"uart0.crtl", "Couldn't find register named 'uart0.crtl'"},
      {"uart0", "Couldn't find register named 'uart0'"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(folded_outcome(names, c.name), c.expected) << c.name;
  }
  EXPECT_EQ(taken_as_note("uart0.ctrl", names.find("UART0.CTRL").value()),
            "uart0.ctrl taken as UART0.CTRL");
}

TEST(RegisterNames, OffersTheNamesCloseToOneThatMatchesNothing) {
  const RegisterNames names(chip().peripherals);
  using Names = std::vector<std::string>;
  EXPECT_EQ(names.close_to("TIMER0.CTLR"), (Names{"TIMER0.CTRL"}));
  EXPECT_EQ(names.close_to("TIMER2.CTRL"), (Names{"TIMER0.CTRL", "TIMER1.CTRL"}));
  EXPECT_EQ(names.close_to("NOTHING_LIKE_IT"), Names{});
  // As the messages of a name found nowhere end.
  EXPECT_EQ(did_you_mean(names.close_to("TIMER2.CTRL")),
            "; did you mean TIMER0.CTRL or TIMER1.CTRL?");
  EXPECT_EQ(did_you_mean(Names{"A.X", "B.X", "C.X"}), "; did you mean A.X, B.X or C.X?");
  EXPECT_EQ(did_you_mean(names.close_to("NOTHING_LIKE_IT")), "");
}

TEST(RegisterNames, KnowsNamesWhetherOrNotTheyAreAmbiguous) {
  const RegisterNames names(chip().peripherals);
  EXPECT_TRUE(names.knows("CTRL"));
  EXPECT_TRUE(names.knows("SPI0.CTRL"));
  EXPECT_TRUE(names.knows("COUNT"));
  EXPECT_FALSE(names.knows("CRTL"));
  EXPECT_FALSE(names.knows("SPI0"));
}

TEST(RegisterNames, ListsTheNamesItTakesByTheirStart) {
  const RegisterNames names(chip().peripherals);
  using Names = std::vector<std::string>;
  // CTRL is not one register's name, so only its qualified forms are offered.
  EXPECT_EQ(names.starting_with("C"), (Names{"COUNT"}));
  EXPECT_EQ(names.starting_with("TIMER"), (Names{"TIMER0.COUNT", "TIMER0.CTRL", "TIMER1.CTRL"}));
  EXPECT_EQ(names.starting_with("UART0.C"), (Names{"UART0.CTRL"}));
  EXPECT_EQ(names.starting_with("X"), Names{});
  EXPECT_EQ(names.starting_with("").size(), 13u + 9u);  // every qualified name, unique ones
}

TEST(ListedNames, CutsTheListAfterThree) {
  const std::vector<std::string> four = {"A", "B", "C", "D"};
  EXPECT_EQ(listed_names(std::span(four).first(1)), "A");
  EXPECT_EQ(listed_names(std::span(four).first(3)), "A, B, C");
  EXPECT_EQ(listed_names(four), "A, B, C and 1 more");
  EXPECT_EQ(listed_names(four, 1), "A and 3 more");
}

TEST(LooksLikeRegisterName, TakesWordsStartingWithALetterOrUnderscore) {
  for (const char* word : {"CTRL", "abc", "_x", "Z9", "x.y"}) {
    EXPECT_TRUE(looks_like_register_name(word)) << word;
  }
  for (const char* word : {"", "0x10", "10", "+5", ".CTRL", "-1", "\xc3\xa9t\xc3\xa9"}) {
    EXPECT_FALSE(looks_like_register_name(word)) << word;
  }
}

}  // namespace
}  // namespace hexlore
