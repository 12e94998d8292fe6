#include "modes/chip/condition.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "description/hwio.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// UART0.CTRL: EN bit 0 (OFF, ON), MODE bits 9 - 8, PARITY bits 11 - 10 (NONE, EVEN, ODD).
// TIMER0.COUNT: VALUE bits 15 - 0. SERIAL0.I2C_CTRLA: two fields named SPEED.
const RegisterNames& names() {
  static const auto loaded = silkmap::parsers::load_description(
      std::filesystem::path(HEXLORE_TEST_DATA "/names/chip.json"));
  static const RegisterNames index(loaded->peripherals);
  return index;
}

struct Case {
  std::string text;
  Word reg_value;
  // "holds", or what the condition sees where it does not hold, or the error message.
  std::string expected;
};

std::string outcome(const Case& c) {
  Result<Condition> condition = parse_condition(names(), c.text);
  if (!condition) return condition.error().message();
  if (condition->holds(c.reg_value)) return "holds";
  return condition->subject() + " sees " + condition->seen(c.reg_value);
}

TEST(Condition, ParsesAgainstTheDescriptionAndHoldsForTheValuesItNames) {
  const std::vector<Case> cases = {
      // A field's number, == and !=, decimal and hexadecimal, told back as written.
      {"UART0.CTRL.EN==1", 0x801, "holds"},
      {"UART0.CTRL.EN==1", 0x800, "UART0.CTRL.EN sees 0"},
      {"UART0.CTRL.EN!=1", 0x800, "holds"},
      {"UART0.CTRL.EN!=1", 0x1, "UART0.CTRL.EN sees 1"},
      {"UART0.CTRL.MODE==0x2", 0x200, "holds"},
      {"UART0.CTRL.MODE==0x2", 0x300, "UART0.CTRL.MODE sees 0x3"},
      {"UART0.CTRL.MODE==2", 0x300, "UART0.CTRL.MODE sees 3"},
      {"TIMER0.COUNT.VALUE==1000", 0xffff03e8, "holds"},
      // A value name, and the name of the value seen; a value without one in hexadecimal.
      {"UART0.CTRL.PARITY==ODD", 0xc00, "holds"},
      {"UART0.CTRL.PARITY==EVEN", 0xc00, "UART0.CTRL.PARITY sees ODD"},
      {"UART0.CTRL.PARITY!=NONE", 0x0, "UART0.CTRL.PARITY sees NONE"},
      {"UART0.CTRL.PARITY==NONE", 0x400, "UART0.CTRL.PARITY sees 0x1"},
      // A number is a number, whatever the field's values are called.
      {"UART0.CTRL.PARITY==3", 0xc00, "holds"},
      // The whole register.
      {"UART0.BAUD==0x1a", 0x1a, "holds"},
      {"UART0.BAUD!=26", 0x1a, "UART0.BAUD sees 26"},
      {"UART0.BAUD==0x1a", 0x1b, "UART0.BAUD sees 0x1b"},
      // Blanks around the parts.
      {" UART0.CTRL.EN == ON ", 0x1, "holds"},
      // A register name that one register has stands for it, as in decode.
      {"BAUD.DIV==5", 0x5, "holds"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.text;
}

TEST(Condition, RefusesWhatNamesNothingOrCannotBeTheValue) {
  const std::string syntax =
      "': expected PERIPHERAL.REGISTER.FIELD==VALUE or !=VALUE, or PERIPHERAL.REGISTER==VALUE "
      "for the whole register";
  const std::vector<Case> cases = {
      {"UART0.CTRL.EN=1", 0, "Invalid condition 'UART0.CTRL.EN=1" + syntax},
      {"UART0.CTRL.EN", 0, "Invalid condition 'UART0.CTRL.EN" + syntax},
      {"==1", 0, "Invalid condition '==1" + syntax},
      {"UART0.CTRL.EN==", 0, "Invalid condition 'UART0.CTRL.EN==" + syntax},
      {"UART0.CTRL.EN===1", 0, "Invalid condition 'UART0.CTRL.EN===1" + syntax},
      {"UART0.CTRL.EN==1!=0", 0, "Invalid condition 'UART0.CTRL.EN==1!=0" + syntax},
      {"UART0.CTRL.PARTY==ODD", 0, "No field UART0.CTRL.PARTY; did you mean PARITY?"},
      {"UART0.CTRL.STOP==1", 0, "No field UART0.CTRL.STOP"},
      {"UART0.CTLR.EN==1", 0,
       "Couldn't find register named 'UART0.CTLR'; did you mean UART0.CTRL?"},
      {"CTRL.EN==1", 0,
       "Register name 'CTRL' is ambiguous: TIMER0.CTRL, TIMER1.CTRL, UART0.CTRL and 1 more"},
      {"SERIAL0.I2C_CTRLA.SPEED==1", 0,
       "Field name 'SPEED' is ambiguous: SERIAL0.I2C_CTRLA has it at bits 3 - 2 and bits 5 - 4"},
      {"UART0.CTRL.PARITY==MARK", 0,
       "Field PARITY has no value named 'MARK'; its values are NONE, EVEN, ODD"},
      {"UART0.CTRL.MODE==4", 0, "4 does not fit MODE (bits 9 - 8, at most 0x3)"},
      {"UART0.CTRL.MODE==-1", 0, "Invalid value '-1' for MODE: invalid digit found in string"},
      {"UART0.BAUD==ON", 0, "Invalid value 'ON' for UART0.BAUD: invalid digit found in string"},
      {"UART0.BAUD==0x100000000", 0,
       "0x100000000 does not fit UART0.BAUD (32 bits, at most 0xffffffff)"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.text;
}

TEST(Condition, TheFirstUnmetOfSeveralIsTheOneNamed) {
  std::vector<Condition> conditions;
  for (const char* text : {"UART0.CTRL.EN==ON", "UART0.CTRL.PARITY==ODD", "UART0.BAUD==26"}) {
    conditions.push_back(*parse_condition(names(), text));
  }
  const auto unmet = [&](std::vector<Word> values) -> std::string {
    const Condition* first = first_unmet(std::span<const Condition>(conditions),
                                         [&](std::size_t i) { return values[i]; });
    return first == nullptr ? "none" : first->subject();
  };
  EXPECT_EQ(unmet({0xc01, 0xc01, 26}), "none");
  EXPECT_EQ(unmet({0xc00, 0x401, 26}), "UART0.CTRL.EN");
  EXPECT_EQ(unmet({0xc01, 0x401, 27}), "UART0.CTRL.PARITY");
  EXPECT_EQ(unmet({0xc01, 0xc01, 27}), "UART0.BAUD");
}

}  // namespace
}  // namespace hexlore
