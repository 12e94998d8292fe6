/*
 * Checks which read action parse_svd gives a register: its own, one taken from a field, one copied
 * through derivedFrom, or Modify for a word it does not know. `reg` and `field` build XML text,
 * and `actions` wraps it in a device with one peripheral, parses it and reduces the registers to
 * pairs of name and action. The tests compare whole lists, so the names, order and number of
 * registers are checked along with the actions.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "description/hwio.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {
namespace {

// The read action of every register of a peripheral P holding `registers`, by name.
std::vector<std::pair<std::string, ReadAction>> actions(const std::string& registers) {
  const std::string svd =
      "<device><name>chip</name><peripherals><peripheral><name>P</name>"
      "<baseAddress>0x1000</baseAddress><registers>" +
      registers + "</registers></peripheral></peripherals></device>";
  Result<Hwio> hwio = parse_svd(svd);
  // A failed EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
  // value, so the test after it hands back an empty list before hwio is dereferenced.
  EXPECT_TRUE(hwio) << hwio.error().message();
  std::vector<std::pair<std::string, ReadAction>> out;
  if (!hwio) return out;
  for (const Register& reg : hwio->peripherals.front().registers) {
    // The name is copied into its own string because hwio is destroyed on return.
    out.emplace_back(std::string(reg.name), reg.read_action);
  }
  return out;
}

// `inside` goes in as raw XML after the offset, unescaped, so it can hold a readAction, the dim
// elements or a whole fields list.
std::string reg(const std::string& name, const std::string& offset, const std::string& inside) {
  return "<register><name>" + name + "</name><addressOffset>" + offset + "</addressOffset>" +
         inside + "</register>";
}

std::string field(const std::string& name, int bit, const std::string& inside = "") {
  return "<field><name>" + name + "</name><bitOffset>" + std::to_string(bit) +
         "</bitOffset><bitWidth>1</bitWidth>" + inside + "</field>";
}

TEST(SvdReadAction, ComesFromTheRegisterOrFromAFieldAndIsInheritedByCopies) {
  const std::string registers =
      reg("PLAIN", "0", "<fields>" + field("A", 0) + "</fields>") +
      reg("CLEARS", "4", "<readAction>clear</readAction>") +
      reg("SETS", "8", "<readAction>set</readAction>") +
      reg("MODIFIES", "0xc", "<readAction>modify</readAction>") +
      reg("EXTERNAL", "0x10", "<readAction>modifyExternal</readAction>") +
      // A field's action is the register's: reading the register reads the field.
      reg("FIFO", "0x14",
          "<fields>" + field("LEVEL", 0) + field("DATA", 1, "<readAction>modify</readAction>") +
              "</fields>") +
      // The register's own action wins over its fields'.
      reg("BOTH", "0x18",
          "<readAction>clear</readAction><fields>" + field("F", 0, "<readAction>set</readAction>") +
              "</fields>") +
      "<register derivedFrom=\"CLEARS\"><name>COPY</name><addressOffset>0x1c</addressOffset>"
      "</register>" +
      // An action the format does not know is taken as one that changes the register.
      reg("ODD", "0x20", "<readAction>wipe</readAction>");
  // FIFO states no action and LEVEL has none, so DATA's modify reaches the register. COPY states
  // none either and gets clear from CLEARS.
  const std::vector<std::pair<std::string, ReadAction>> expected = {
      {"PLAIN", ReadAction::None},
      {"CLEARS", ReadAction::Clear},
      {"SETS", ReadAction::Set},
      {"MODIFIES", ReadAction::Modify},
      {"EXTERNAL", ReadAction::ModifyExternal},
      {"FIFO", ReadAction::Modify},
      {"BOTH", ReadAction::Clear},
      {"COPY", ReadAction::Clear},
      {"ODD", ReadAction::Modify},
  };
  EXPECT_EQ(actions(registers), expected);
}

TEST(SvdReadAction, EveryRegisterOfARepeatedFieldListKeepsIt) {
  // Arrays add the same fields again for each element.
  const std::string registers =
      reg("CH%s", "0",
          "<dim>3</dim><dimIncrement>4</dimIncrement><fields>" +
              field("POP", 0, "<readAction>clear</readAction>") + "</fields>");
  const std::vector<std::pair<std::string, ReadAction>> expected = {
      {"CH0", ReadAction::Clear}, {"CH1", ReadAction::Clear}, {"CH2", ReadAction::Clear}};
  // The action sits on POP alone, so an element whose repeated fields did not pass it on would
  // come out as None.
  EXPECT_EQ(actions(registers), expected);
}

}  // namespace
}  // namespace silkmap::parsers
