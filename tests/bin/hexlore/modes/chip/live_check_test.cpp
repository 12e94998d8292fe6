/*
 * Checks which registers of a small description are chosen for a comparison with their reset
 * values, and the messages about those left out. The description is parsed from text, handed to
 * live_targets() with and without force, and the chosen registers are turned into qualified names
 * to compare with the expected lists. The wording for registers that cannot be compared is tested
 * apart, from a bare count.
 */
#include "modes/chip/live_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/register_names.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// Listed out of address order: B.LATE (0x2000), A.CTRL (0x1008), A.DATA (0x1000, a read
// modifies it), A.FREE (0x1004, no reset value), A.KICK (0x100c, write-only), A.ALSO (0x1008,
// beside CTRL), A.BLIND (0x1010, a reset value with no known bit).
constexpr std::string_view kChip = R"(<?xml version="1.0" encoding="utf-8"?>
<device>
  <name>chip</name>
  <size>32</size>
  <access>read-write</access>
  <peripherals>
    <peripheral>
      <name>B</name><baseAddress>0x2000</baseAddress>
      <registers>
        <register><name>LATE</name><addressOffset>0x0</addressOffset><resetValue>0</resetValue></register>
      </registers>
    </peripheral>
    <peripheral>
      <name>A</name><baseAddress>0x1000</baseAddress>
      <registers>
        <register><name>CTRL</name><addressOffset>0x8</addressOffset><resetValue>0</resetValue></register>
        <register>
          <name>DATA</name><addressOffset>0x0</addressOffset><resetValue>0</resetValue>
          <readAction>modify</readAction>
        </register>
        <register><name>FREE</name><addressOffset>0x4</addressOffset></register>
        <register>
          <name>KICK</name><addressOffset>0xc</addressOffset><resetValue>0</resetValue>
          <access>write-only</access>
        </register>
        <register><name>ALSO</name><addressOffset>0x8</addressOffset><resetValue>0</resetValue></register>
        <register>
          <name>BLIND</name><addressOffset>0x10</addressOffset><resetValue>0</resetValue>
          <resetMask>0</resetMask>
        </register>
      </registers>
    </peripheral>
  </peripherals>
</device>
)";

const silkmap::parsers::Hwio& chip() {
  // Parsed on the first call and kept until the program ends, so the reference returned stays
  // valid for every test.
  static const auto parsed = silkmap::parsers::parse_description(kChip);
  return *parsed;
}

// Keeps the order of the registers, so comparing the result checks the sorting as well as the
// choice.
std::vector<std::string> names_of(const std::vector<Located>& registers) {
  std::vector<std::string> names;
  for (const Located& found : registers) names.push_back(qualified_name(found));
  return names;
}

TEST(LiveTargets, ReadInAddressOrderOnlyRegistersWithAKnownResetBit) {
  struct Case {
    bool force;
    std::vector<std::string> read;
    std::string skipped;
  };
  // The seven registers add up both ways: 3 read, 2 skipped and 2 without a reset value, or 5, 0
  // and 2 when forced. Forcing puts A.DATA (0x1000) first and A.KICK (0x100c) before B.LATE, while
  // A.CTRL and A.ALSO, equal at 0x1008, stay in the order of the description.
  const std::vector<Case> cases = {
      {false,
       {"A.CTRL", "A.ALSO", "B.LATE"},
       "Skipped 2 registers whose read changes them or that are write-only (A.DATA, A.KICK); "
       "--force reads them"},
      {true, {"A.DATA", "A.CTRL", "A.ALSO", "A.KICK", "B.LATE"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force ? "forced" : "careful");
    const LiveTargets targets = live_targets(chip(), c.force);
    EXPECT_EQ(names_of(targets.registers), c.read);
    EXPECT_EQ(targets.skipped, c.skipped);
    // A.FREE and A.BLIND, whether forced or not.
    EXPECT_EQ(targets.without_reset_value, 2U);
  }
}

// None gives an empty line, and one is kept apart from several because noun and verbs change with
// the number.
TEST(LiveTargets, SayHowManyAreNotCompared) {
  EXPECT_EQ(uncompared_line(0), "");
  EXPECT_EQ(uncompared_line(1), "1 register has no reset value and is not compared");
  EXPECT_EQ(uncompared_line(3), "3 registers have no reset value and are not compared");
}

}  // namespace
}  // namespace hexlore
