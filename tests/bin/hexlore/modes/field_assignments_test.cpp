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

std::string outcome(const Located& found, Word start, const std::vector<std::string>& assignments) {
  Result<AssignedValue> value = assign_fields(found, start, assignments);
  if (!value) return value.error().message();
  char text[48];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value->value));
  return text;
}

std::string outcome(const EncodeCase& c) {
  return outcome(reg(c.reg), c.start, c.assignments);
}

using silkmap::parsers::FieldValue;
using silkmap::parsers::Peripheral;
using silkmap::parsers::Register;

// Registers as a description may give them and the readers keep them, with a warning at
// most. P.SMALL, 8 bits: LOW bits 7 - 0, HIGH bits 15 - 8, MID bits 11 - 4. P.SHARED: A
// bits 3 - 0, B bits 3 - 2, C bit 4. P.NAMED: N bits 2 - 0, whose values are "1" (5), TWO
// (2 and 3), "" (4) and ON (1, listed twice); EMPTY of no bits. P.TOP, 64 bits: SIGN bit 63.
const FieldValue kNValues[] = {{"1", 5, false}, {"TWO", 2, false}, {"TWO", 3, false},
                               {"", 4, false},  {"ON", 1, false},  {"ON", 1, false}};
const Field kSmallFields[] = {{"LOW", 0xff, {}}, {"HIGH", 0xff00, {}}, {"MID", 0xff0, {}}};
const Field kSharedFields[] = {{"A", 0xf, {}}, {"B", 0xc, {}}, {"C", 0x10, {}}};
const Field kNamedFields[] = {{"N", 0x7, kNValues}, {"EMPTY", 0, {}}};
const Field kTopFields[] = {{"SIGN", Word{1} << 63, {}}};

Register hostile_register(std::string_view name, std::uint32_t width,
                          std::span<const Field> fields) {
  Register reg;
  reg.name = name;
  reg.width = width;
  reg.perm = silkmap::parsers::RegisterPerm::ReadWrite;
  reg.fields = fields;
  return reg;
}

Located hostile(std::string_view name) {
  static const Register registers[] = {
      hostile_register("SMALL", 8, kSmallFields), hostile_register("SHARED", 32, kSharedFields),
      hostile_register("NAMED", 32, kNamedFields), hostile_register("TOP", 64, kTopFields)};
  static const Peripheral peripheral{"P", 0, registers};
  for (const Register& reg : registers) {
    if (reg.name == name) return Located{&peripheral, &reg};
  }
  ADD_FAILURE() << "no register " << name;
  return Located{&peripheral, &registers[0]};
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

// Each assignment changes exactly the bits it names, or is refused: none drops bits the
// register does not hold, changes a field given before it, or picks one of two meanings.
TEST(EncodedValue, IsExactOrRefusedOnHostileRegisters) {
  struct Case {
    std::string reg;
    std::vector<std::string> assignments;
    std::string expected;  // the value in hexadecimal, or the error message
  };
  const std::vector<Case> cases = {
      {"SMALL", {"LOW=0xff"}, "0xff"},
      {"SMALL", {"HIGH=0xab", "LOW=0x31"}, "HIGH lies beyond the 8 bits of P.SMALL"},
      {"SMALL", {"LOW=0x31", "HIGH=0"}, "HIGH lies beyond the 8 bits of P.SMALL"},
      {"SMALL", {"MID=1"}, "MID lies beyond the 8 bits of P.SMALL"},
      {"TOP", {"SIGN=1"}, "0x8000000000000000"},
      {"SHARED", {"A=1", "C=1"}, "0x11"},
      {"SHARED",
       {"A=0xf", "B=0"},
       "Fields A (bits 3 - 0) and B (bits 3 - 2) share bits; give only one of them"},
      {"SHARED",
       {"C=1", "B=3", "A=0"},
       "Fields B (bits 3 - 2) and A (bits 3 - 0) share bits; give only one of them"},
      // A number is the number, also where a value has its digits for a name.
      {"NAMED", {"N=1"}, "0x1"},
      {"NAMED", {"N=0x1"}, "0x1"},
      {"NAMED", {"N=TWO"}, "Value name 'TWO' is ambiguous: field N has it for 0x2 and 0x3"},
      // Listed twice with one value, the name has one meaning.
      {"NAMED", {"N=ON"}, "0x1"},
      {"NAMED", {"N="}, "Invalid value '' for N: cannot parse integer from empty string"},
      {"NAMED", {"EMPTY=0"}, "Field EMPTY has no bits to set"},
      {"NAMED", {"EMPTY=1", "N=1"}, "Field EMPTY has no bits to set"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(hostile(c.reg), 0, c.assignments), c.expected)
        << c.reg << " " << c.assignments.front();
  }
}

}  // namespace
}  // namespace hexlore
