/*
 * Checks what reading or writing a register does beyond moving data, as parse_svd takes it from
 * readAction and modifiedWriteValues. Each test glues register XML together from small string
 * builders; of_registers wraps it in a one-peripheral device, parses it and takes one property
 * from each register. The resulting pairs of name and value are compared with a list, so order and
 * count matter as well: an array must come out as its elements, and a derived register must carry
 * what it copied.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "description/hwio.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {
namespace {

// What `property` gives of every register of a peripheral P holding `registers`, by name.
template <class Property>
auto of_registers(const std::string& registers, Property property) {
  // The register text goes in unescaped, so it must be well-formed XML. No size is given for the
  // device or the peripheral, so a register without one gets the reader's default, 32 bits as the
  // mask expected of WHOLE shows.
  const std::string svd =
      "<device><name>chip</name><peripherals><peripheral><name>P</name>"
      "<baseAddress>0x1000</baseAddress><registers>" +
      registers + "</registers></peripheral></peripherals></device>";
  Result<Hwio> hwio = parse_svd(svd);
  EXPECT_TRUE(hwio) << hwio.error().message();
  std::vector<std::pair<std::string, decltype(property(std::declval<const Register&>()))>> out;
  // EXPECT_TRUE records a failure but goes on, so this return keeps the loop from using a result
  // that holds no description.
  if (!hwio) return out;
  for (const Register& reg : hwio->peripherals.front().registers) {
    out.emplace_back(std::string(reg.name), property(reg));
  }
  return out;
}

// The read action of every register of P.
std::vector<std::pair<std::string, ReadAction>> actions(const std::string& registers) {
  return of_registers(registers, [](const Register& reg) { return reg.read_action; });
}

// The bits where a written 1 acts, of every register of P.
std::vector<std::pair<std::string, Word>> acting_bits(const std::string& registers) {
  return of_registers(registers, [](const Register& reg) { return reg.write_one_acts; });
}

// The offset is text so that a test can write it in decimal or with 0x; inside is pasted as raw
// XML.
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
  // One acting field is enough: in FIFO, LEVEL has no action and DATA has modify, which makes the
  // register Modify. COPY states no action and takes Clear from CLEARS.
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
  // With dim 3, %s becomes 0, 1 and 2. An action kept just for the first element would leave CH1
  // and CH2 at None.
  const std::vector<std::pair<std::string, ReadAction>> expected = {
      {"CH0", ReadAction::Clear}, {"CH1", ReadAction::Clear}, {"CH2", ReadAction::Clear}};
  EXPECT_EQ(actions(registers), expected);
}

// The range is written [high:low], so [2:1] is bits 1 and 2. An empty modified leaves the element
// out altogether instead of writing an empty one.
std::string ranged_field(const std::string& name, const std::string& bits,
                         const std::string& modified) {
  return "<field><name>" + name + "</name><bitRange>" + bits + "</bitRange>" +
         (modified.empty() ? "" : "<modifiedWriteValues>" + modified + "</modifiedWriteValues>") +
         "</field>";
}

TEST(SvdModifiedWriteValues, MarkTheBitsWhereAWrittenOneActs) {
  const std::string registers =
      reg("PLAIN", "0", "<fields>" + ranged_field("A", "[0:0]", "") + "</fields>") +
      // Each of the three forms, on fields of one register; the others store what is written.
      reg("FLAGS", "4",
          "<fields>" + ranged_field("CLR", "[0:0]", "oneToClear") +
              ranged_field("SET", "[2:1]", "oneToSet") +
              ranged_field("TGL", "[4:4]", "oneToToggle") +
              ranged_field("ZERO", "[5:5]", "zeroToClear") +
              ranged_field("MOD", "[6:6]", "modify") + ranged_field("KEEP", "[7:7]", "") +
              "</fields>") +
      // Of the register: every bit of its width.
      reg("HALF", "8", "<size>16</size><modifiedWriteValues>oneToClear</modifiedWriteValues>") +
      reg("WHOLE", "0xc",
          "<modifiedWriteValues>oneToToggle</modifiedWriteValues><fields>" +
              ranged_field("B", "[3:3]", "") + "</fields>") +
      "<register derivedFrom=\"FLAGS\"><name>COPY</name><addressOffset>0x10</addressOffset>"
      "</register>";
  // FLAGS adds up CLR at bit 0 (0x1), SET at bits 1 and 2 (0x6) and TGL at bit 4 (0x10) to 0x17.
  // WHOLE gets all 32 bits although its one field covers bit 3 alone, since the register itself
  // states the behaviour.
  const std::vector<std::pair<std::string, Word>> expected = {
      {"PLAIN", 0}, {"FLAGS", 0x17}, {"HALF", 0xffff}, {"WHOLE", 0xffffffff}, {"COPY", 0x17}};
  EXPECT_EQ(acting_bits(registers), expected);
}

TEST(SvdModifiedWriteValues, FollowTheFieldsOfArrays) {
  const std::string registers =
      reg("CH%s", "0",
          "<dim>2</dim><dimIncrement>4</dimIncrement><fields>"
          "<field><name>DONE%s</name><dim>2</dim><dimIncrement>8</dimIncrement>"
          "<bitRange>[1:1]</bitRange><modifiedWriteValues>oneToClear</modifiedWriteValues>"
          "</field></fields>");
  // DONE%s starts at bit 1 and repeats 8 bits higher, so its two elements are bits 1 and 9: 0x2 +
  // 0x200 = 0x202. Both elements of CH%s must carry that whole mask.
  const std::vector<std::pair<std::string, Word>> expected = {{"CH0", 0x202}, {"CH1", 0x202}};
  EXPECT_EQ(acting_bits(registers), expected);
}

}  // namespace
}  // namespace silkmap::parsers
