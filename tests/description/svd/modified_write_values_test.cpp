/*
 * Loads small SVD texts and checks the mask write_one_acts that the reader gives each register:
 * the bits where writing a 1 clears, sets or toggles instead of being stored. The helpers build
 * the XML of registers and fields, acting_bits wraps it in a device, parses it and returns name
 * and mask pairs in the order of the records, and the tests compare that list whole. Covered are
 * modes given on fields, on the register itself, through derivedFrom and through arrays of
 * registers and fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "description/hwio.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {
namespace {

// The bits where a written 1 acts, of every register of a peripheral P holding `registers`.
std::vector<std::pair<std::string, Word>> acting_bits(const std::string& registers) {
  const std::string svd =
      "<device><name>chip</name><peripherals><peripheral><name>P</name>"
      "<baseAddress>0x1000</baseAddress><registers>" +
      registers + "</registers></peripheral></peripherals></device>";
  Result<Hwio> hwio = parse_svd(svd);
  // An ASSERT cannot stand in a function that returns a value, so a failed load is recorded here
  // and the empty list returned below then fails the caller's comparison too.
  EXPECT_TRUE(hwio) << hwio.error().message();
  std::vector<std::pair<std::string, Word>> out;
  if (!hwio) return out;
  for (const Register& reg : hwio->peripherals.front().registers) {
    out.emplace_back(std::string(reg.name), reg.write_one_acts);
  }
  return out;
}

std::string reg(const std::string& name, const std::string& offset, const std::string& inside) {
  return "<register><name>" + name + "</name><addressOffset>" + offset + "</addressOffset>" +
         inside + "</register>";
}

// `bits` is written as [high:low], so [2:1] covers bits 1 and 2. An empty `modified` leaves the
// element out altogether, which is not the same text as an empty element.
std::string field(const std::string& name, const std::string& bits, const std::string& modified) {
  return "<field><name>" + name + "</name><bitRange>" + bits + "</bitRange>" +
         (modified.empty() ? "" : "<modifiedWriteValues>" + modified + "</modifiedWriteValues>") +
         "</field>";
}

TEST(SvdModifiedWriteValues, MarkTheBitsWhereAWrittenOneActs) {
  const std::string registers =
      reg("PLAIN", "0", "<fields>" + field("A", "[0:0]", "") + "</fields>") +
      // Each of the three forms, on fields of one register; the others store what is written.
      reg("FLAGS", "4",
          "<fields>" + field("CLR", "[0:0]", "oneToClear") + field("SET", "[2:1]", "oneToSet") +
              field("TGL", "[4:4]", "oneToToggle") + field("ZERO", "[5:5]", "zeroToClear") +
              field("MOD", "[6:6]", "modify") + field("KEEP", "[7:7]", "") + "</fields>") +
      // Of the register: every bit of its width.
      reg("HALF", "8", "<size>16</size><modifiedWriteValues>oneToClear</modifiedWriteValues>") +
      reg("WHOLE", "0xc",
          "<modifiedWriteValues>oneToToggle</modifiedWriteValues><fields>" +
              field("B", "[3:3]", "") + "</fields>") +
      "<register derivedFrom=\"FLAGS\"><name>COPY</name><addressOffset>0x10</addressOffset>"
      "</register>";
  // FLAGS is CLR 0x1 + SET 0x6 + TGL 0x10 = 0x17; ZERO, MOD and KEEP on bits 5 to 7 add nothing.
  // WHOLE gives no size and gets all 32 bits, although its one field covers just bit 3. COPY has
  // no fields of its own and takes the mask of FLAGS with them.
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
  // DONE0 is on bit 1 and DONE1 on bit 1 + 8 = 9, so the mask is 0x2 + 0x200 = 0x202, the same for
  // both elements of the register array.
  const std::vector<std::pair<std::string, Word>> expected = {{"CH0", 0x202}, {"CH1", 0x202}};
  EXPECT_EQ(acting_bits(registers), expected);
}

}  // namespace
}  // namespace silkmap::parsers
