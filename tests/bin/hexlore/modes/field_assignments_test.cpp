#include "modes/field_assignments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/register_names.hpp"
#include "description/hwio.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// UART0.CTRL: EN bit 0 (OFF, ON), MODE bits 9 - 8, PARITY bits 11 - 10 (NONE, EVEN, ODD).
// SERIAL0.I2C_CTRLA: two fields named SPEED. LOW.AT_ABC: LOWBITS bits 3 - 0.
const silkmap::parsers::Hwio& chip() {
  static const auto loaded = silkmap::parsers::load_description(
      std::filesystem::path(HEXLORE_TEST_DATA "/names/chip.json"));
  return *loaded;
}

Located reg(const std::string& name) {
  return *RegisterNames(chip().peripherals).find(name);
}

struct EncodeCase {
  std::string reg;
  Word start;
  std::vector<std::string> assignments;
  std::string expected;  // the value in hexadecimal, or the error message
};

std::string outcome(const EncodeCase& c) {
  Result<AssignedValue> value = assign_fields(reg(c.reg), c.start, c.assignments);
  if (!value) return value.error().message();
  char text[48];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value->value));
  return text;
}

TEST(EncodedValue, SetsFieldsFromNumbersAndValueNames) {
  const std::vector<EncodeCase> cases = {
      {"UART0.CTRL", 0, {"EN=1"}, "0x1"},
      {"UART0.CTRL", 0, {"EN=ON", "PARITY=ODD"}, "0xc01"},
      {"UART0.CTRL", 0, {"MODE=0x3"}, "0x300"},
      {"UART0.CTRL", 0, {"MODE=2", "PARITY=EVEN"}, "0xa00"},
      {"UART0.CTRL", 0, {"MODE=+3"}, "0x300"},
      // Only the field's bits change; the others keep the starting value.
      {"UART0.CTRL", 0xffffffff, {"MODE=0", "EN=OFF"}, "0xfffffcfe"},
      {"UART0.CTRL", 0xf000, {}, "0xf000"},
      {"UART0.CTRL", 0, {"MODE=0x03"}, "0x300"},
      {"LOW.AT_ABC", 0, {"LOWBITS=15"}, "0xf"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.assignments.size();
}

TEST(EncodedValue, NamesTheBitsOfTheFieldsGiven) {
  Result<AssignedValue> value = assign_fields(reg("UART0.CTRL"), 0xffffffff, {{"MODE=0", "EN=ON"}});
  ASSERT_TRUE(value) << value.error().message();
  EXPECT_EQ(value->value, 0xfffffcffU);
  // Whatever value a field is given, all of its bits count as given.
  EXPECT_EQ(value->assigned, 0x301U);
  value = assign_fields(reg("UART0.CTRL"), 0x5, {});
  ASSERT_TRUE(value);
  EXPECT_EQ(value->assigned, 0U);
}

TEST(EncodedValue, RejectsWhatCannotBeSet) {
  const std::vector<EncodeCase> cases = {
      {"UART0.CTRL", 0, {"MODE=256"}, "256 does not fit MODE (bits 9 - 8, at most 0x3)"},
      {"UART0.CTRL", 0, {"MODE=4"}, "4 does not fit MODE (bits 9 - 8, at most 0x3)"},
      {"UART0.CTRL", 0, {"EN=2"}, "2 does not fit EN (bit 0, at most 0x1)"},
      {"UART0.CTRL",
       0,
       {"SPEED=1"},
       "UART0.CTRL has no field 'SPEED'; its fields are EN, MODE, PARITY"},
      {"UART0.CTRL", 0, {"en=1"}, "UART0.CTRL has no field 'en'; its fields are EN, MODE, PARITY"},
      {"UART0.CTRL",
       0,
       {"PARITY=MARK"},
       "Field PARITY has no value named 'MARK'; its values are NONE, EVEN, ODD"},
      {"UART0.CTRL",
       0,
       {"MODE=FAST"},
       "Field MODE has no value named 'FAST'; it has no named values"},
      {"UART0.CTRL",
       0,
       {"MODE=0xg"},
       "Invalid value '0xg' for MODE: invalid digit found in string"},
      {"UART0.CTRL",
       0,
       {"MODE="},
       "Invalid value '' for MODE: cannot parse integer from empty string"},
      {"UART0.CTRL", 0, {"EN=1", "MODE=1", "EN=0"}, "Field EN is given twice"},
      {"UART0.CTRL", 0, {"EN"}, "Expected FIELD=VALUE, got 'EN'"},
      {"SERIAL0.I2C_CTRLA",
       0,
       {"SPEED=1"},
       "Field name 'SPEED' is ambiguous: SERIAL0.I2C_CTRLA has it at bits 3 - 2 and bits 5 - 4"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.assignments.front();
}

}  // namespace
}  // namespace hexlore
