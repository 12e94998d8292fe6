/*
 * Tests parse_svd by feeding it small SVD documents and comparing the outcome as text. Helpers
 * wrap fragments of XML into a whole device, and `load` turns the result into either a `listing`
 * of the records or "error: " with the message, so one string comparison covers success and
 * failure alike. Tables of cases run through loops that name the failing rule. Where the text form
 * hides something, such as reset masks, value addresses, descriptions or log records, the tests
 * look at the Hwio or at a log sink directly. Tests that install a sink change global log state
 * and put it back afterwards.
 */
#include "description/svd/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "description/diagnostics/log.hpp"
#include "description/hwio.hpp"

namespace silkmap::parsers {
namespace {

std::string hex(std::uint64_t value) {
  // The longest text is "0x", 16 digits and the terminator, 19 characters, so 24 hold any value.
  char text[24];
  // %llx takes an unsigned long long, and std::uint64_t is a different type on some platforms,
  // hence the cast.
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// The records, one a line, each indented by its depth. A register shows its width, reset
// value, reset mask and perm only where they are not 32, 0, all ones (or none) and ReadWrite.
std::string listing(const Hwio& hwio) {
  std::string out;
  for (const Peripheral& p : hwio.peripherals) {
    out += std::string(p.name) + " @" + hex(p.addr) + "\n";
    for (const Register& r : p.registers) {
      out += " " + std::string(r.name) + " @" + hex(r.addr) + " +" + hex(r.offset);
      if (r.width != 32) out += " w" + std::to_string(r.width);
      if (r.reset_value != 0) out += " reset=" + hex(r.reset_value);
      // A mask of 0 and one of all ones both print nothing, so a listing cannot tell a register
      // with no known reset bits from one with all of them known. Tests that care read reset_mask
      // itself.
      if (r.reset_mask != ~Word{0} && r.reset_mask != 0) out += " mask=" + hex(r.reset_mask);
      if (r.perm == RegisterPerm::Read) out += " Read";
      if (r.perm == RegisterPerm::Write) out += " Write";
      out += "\n";
      for (const Field& f : r.fields) {
        // The mask is shown in its place in the register: two bits at offset 4 print as 0x30, so
        // position and width are checked together.
        out += "  " + std::string(f.name) + " " + hex(f.mask);
        for (const FieldValue& v : f.values) {
          // The "!" marks a value with `applied` set. No expected text here holds one, so a parsed
          // value with the flag set makes its comparison fail.
          out += " " + std::string(v.name) + "=" + hex(v.value) + (v.applied ? "!" : "");
        }
        out += "\n";
      }
    }
  }
  return out;
}

std::string device(std::string_view peripherals, std::string_view properties = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device><name>chip</name>" +
         std::string(properties) + "<peripherals>" + std::string(peripherals) +
         "</peripherals></device>\n";
}

// A peripheral P at 0x1000 holding `registers`.
std::string peripheral(std::string_view registers) {
  // With the base fixed at 0x1000, a register at offset 8 is expected at 0x1008, and its address
  // and offset can be told apart in a listing.
  return device("<peripheral><name>P</name><baseAddress>0x1000</baseAddress><registers>" +
                std::string(registers) + "</registers></peripheral>");
}

std::string load(const std::string& svd) {
  const Result<Hwio> hwio = parse_svd(svd);
  // An unexpected parse error shows up in the failed comparison with its own message, so callers
  // need no separate check for success.
  return hwio ? listing(*hwio) : "error: " + hwio.error().message();
}

// `svd` owns its text because many cases build it by concatenation, while `rule` and `records`
// point at string literals.
struct Case {
  const char* rule;
  std::string svd;
  const char* records;
};

void expect_records(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The trace adds the rule to a failure's output, as the expectation below is the same source
    // line for every case. EXPECT rather than ASSERT lets the remaining cases run.
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(load(c.svd), c.records);
  }
}

// A derived element starts from its base's children and replaces those it gives itself. In the
// first case B has only a name and a base address, so it takes A's size of 16 and its register at
// offset 4, which lands at 0x204. Registers count as one group: once B lists OWN, neither R1 nor
// R2 is copied. Properties are worked out anew where the copy stands: B's read-only access reaches
// the R it copies from A, and C gets it through B, while A's own R stays ReadWrite.
TEST(SvdReader, DerivedElementsCopyTheirBaseWithTheirOwnChildrenInstead) {
  // Lookup skips the element itself, which lets C's R derive from the R outside the cluster and
  // become 16 bits wide at 0x1020. Array elements count as names too: P10%sPFS with dim 2 gives
  // P100PFS and P101PFS, so OTHER can derive from P101PFS. OTHER is still one register, since its
  // name holds no %s and so dim is not inherited. Where two elements fit a name, document order
  // decides: B derives from R1 and gets 8 bits from the array R%s, which stands before the plain
  // 16-bit R1.
  expect_records({
      {"a peripheral copies the registers, keeping its own name and base",
       device(R"(<peripheral><name>A</name><baseAddress>0x100</baseAddress><size>16</size>
                   <registers><register><name>R</name><addressOffset>4</addressOffset></register></registers></peripheral>
                 <peripheral derivedFrom="A"><name>B</name><baseAddress>0x200</baseAddress></peripheral>)"),
       "A @0x100\n R @0x104 +0x4 w16\nB @0x200\n R @0x204 +0x4 w16\n"},
      {"registers the derived peripheral gives replace all of its base's",
       device(R"(<peripheral><name>A</name><baseAddress>0</baseAddress>
                   <registers><register><name>R1</name></register><register><name>R2</name></register></registers></peripheral>
                 <peripheral derivedFrom="A"><name>B</name><baseAddress>0x10</baseAddress>
                   <registers><register><name>OWN</name></register></registers></peripheral>)"),
       "A @0x0\n R1 @0x0 +0x0\n R2 @0x0 +0x0\nB @0x10\n OWN @0x10 +0x0\n"},
      {"bases derive in turn, and a base may come later in the document",
       device(
           R"(<peripheral derivedFrom="B"><name>C</name><baseAddress>0x30</baseAddress></peripheral>
                 <peripheral derivedFrom="A"><name>B</name><baseAddress>0x20</baseAddress><access>read-only</access></peripheral>
                 <peripheral><name>A</name><baseAddress>0x10</baseAddress>
                   <registers><register><name>R</name></register></registers></peripheral>)"),
       "C @0x30\n R @0x30 +0x0 Read\nB @0x20\n R @0x20 +0x0 Read\nA @0x10\n R @0x10 +0x0\n"},
      {"a peripheral is also found without its placeholder or by the last dotted part",
       device(R"(<peripheral><name>U[%s]</name><baseAddress>0</baseAddress>
                   <registers><register><name>R</name></register></registers></peripheral>
                 <peripheral derivedFrom="U"><name>V</name><baseAddress>0x10</baseAddress></peripheral>
                 <peripheral derivedFrom="group.V"><name>W</name><baseAddress>0x20</baseAddress></peripheral>)"),
       "U @0x0\n R @0x0 +0x0\nV @0x10\n R @0x10 +0x0\nW @0x20\n R @0x20 +0x0\n"},
      {"a register copies the fields and keeps its own offset",
       peripheral(
           R"(<register><name>A</name><addressOffset>0</addressOffset><resetValue>5</resetValue>
                       <fields><field><name>F</name><bitOffset>1</bitOffset></field></fields></register>
                     <register derivedFrom="A"><name>B</name><addressOffset>8</addressOffset></register>)"),
       "P @0x1000\n A @0x1000 +0x0 reset=0x5\n  F 0x2\n B @0x1008 +0x8 reset=0x5\n  F 0x2\n"},
      {"a dotted register name is a path from the device",
       device(R"(<peripheral><name>X</name><baseAddress>0</baseAddress><registers>
                   <cluster><name>C</name><register><name>R</name><size>8</size></register></cluster></registers></peripheral>
                 <peripheral><name>Y</name><baseAddress>0x10</baseAddress><registers>
                   <register derivedFrom="X.C.R"><name>S</name></register></registers></peripheral>)"),
       "X @0x0\n C_R @0x0 +0x0 w8\nY @0x10\n S @0x10 +0x0 w8\n"},
      {"a plain register name is looked up in the enclosing scopes too, never the element itself",
       peripheral(R"(<register><name>R</name><size>16</size></register>
                     <cluster><name>C</name><addressOffset>0x20</addressOffset>
                       <register derivedFrom="R"><name>R</name></register></cluster>)"),
       "P @0x1000\n R @0x1000 +0x0 w16\n C_R @0x1020 +0x20 w16\n"},
      {"a name may name one element of an array",
       peripheral(
           R"(<register><dim>2</dim><dimIncrement>4</dimIncrement><name>P10%sPFS</name><size>8</size></register>
                     <register derivedFrom="P101PFS"><name>OTHER</name><addressOffset>0x10</addressOffset></register>)"),
       "P @0x1000\n P100PFS @0x1000 +0x0 w8\n P101PFS @0x1004 +0x4 w8\n OTHER @0x1010 +0x10 w8\n"},
      {"a dotted cluster name is a path from the device too",
       device(R"(<peripheral><name>X</name><baseAddress>0</baseAddress><registers>
                   <cluster><name>C</name><register><name>R</name></register></cluster></registers></peripheral>
                 <peripheral><name>Y</name><baseAddress>0x10</baseAddress><registers>
                   <cluster derivedFrom="X.C"><name>D</name><addressOffset>4</addressOffset></cluster></registers></peripheral>)"),
       "X @0x0\n C_R @0x0 +0x0\nY @0x10\n D_R @0x14 +0x4\n"},
      {"a dotted name is else a path from the element's scope",
       peripheral(
           R"(<cluster><name>C</name><register><name>R</name><size>8</size></register></cluster>
                     <register derivedFrom="C.R"><name>S</name></register>)"),
       "P @0x1000\n C_R @0x1000 +0x0 w8\n S @0x1000 +0x0 w8\n"},
      {"a cluster's registers and clusters are replaced as one group",
       peripheral(
           R"(<cluster><name>A</name><register><name>R</name></register><cluster><name>N</name><register><name>S</name></register></cluster></cluster>
                     <cluster derivedFrom="A"><name>B</name><addressOffset>0x10</addressOffset></cluster>
                     <cluster derivedFrom="A"><name>C</name><addressOffset>0x20</addressOffset><register><name>OWN</name></register></cluster>)"),
       "P @0x1000\n A_R @0x1000 +0x0\n A_N_S @0x1000 +0x0\n B_R @0x1010 +0x10\n B_N_S @0x1010 "
       "+0x10\n"
       " C_OWN @0x1020 +0x20\n"},
      {"a field is found among the other fields of its register, also by the last dotted part",
       peripheral(R"(<register><name>R</name><fields>
                       <field><name>A</name><bitOffset>0</bitOffset><bitWidth>2</bitWidth></field>
                       <field derivedFrom="A"><name>B</name><bitOffset>4</bitOffset></field>
                       <field derivedFrom="P.R.B"><name>C</name><bitOffset>8</bitOffset></field></fields></register>)"),
       "P @0x1000\n R @0x1000 +0x0\n  A 0x3\n  B 0x30\n  C 0x300\n"},
      {"of two that a name gives, the first in document order, by its own name or an element's",
       peripheral(R"(<register><name>X</name><size>8</size></register>
                     <register><name>X</name><size>16</size></register>
                     <register><dim>2</dim><name>R%s</name><size>8</size></register>
                     <register><name>R1</name><size>16</size></register>
                     <register derivedFrom="X"><name>A</name></register>
                     <register derivedFrom="R1"><name>B</name></register>)"),
       "P @0x1000\n X @0x1000 +0x0 w8\n X @0x1000 +0x0 w16\n R0 @0x1000 +0x0 w8\n"
       " R1 @0x1000 +0x0 w8\n R1 @0x1000 +0x0 w16\n A @0x1000 +0x0 w8\n B @0x1000 +0x0 w8\n"},
      {"dim is inherited only while the derived element's name holds %s",
       peripheral(R"(<register><dim>2</dim><dimIncrement>4</dimIncrement><name>A%s</name></register>
                     <register derivedFrom="A%s"><name>B%s</name><addressOffset>0x10</addressOffset></register>
                     <register derivedFrom="A%s"><name>C</name><addressOffset>0x20</addressOffset></register>)"),
       "P @0x1000\n A0 @0x1000 +0x0\n A1 @0x1004 +0x4\n B0 @0x1010 +0x10\n B1 @0x1014 +0x14\n"
       " C @0x1020 +0x20\n"},
  });
}

// The width of each copy tells which base it found.
TEST(SvdReader, BasesAreFoundByTheNamesOfArrayElements) {
  // The arrays come in pairs of one name with different widths. The first X holds X0 alone, so X2
  // must come from the second (16 bits) while X0 stays with the first (8). The first Z names its
  // one element 7, so Z7 is 8 bits and Z6 falls through to the second, 16. For W the numbered
  // array stands first, and it already has a W7. M99999 is the last of 100000 names written as a
  // range.
  const Result<Hwio> within = parse_svd(peripheral(R"(
      <register><dim>1</dim><name>X%s</name><size>8</size></register>
      <register><dim>3</dim><name>X%s</name><size>16</size></register>
      <register><dim>1</dim><dimIndex>7</dimIndex><name>Z%s</name><size>8</size></register>
      <register><dim>8</dim><name>Z%s</name><size>16</size></register>
      <register><dim>8</dim><name>W%s</name><size>8</size></register>
      <register><dim>1</dim><dimIndex>7</dimIndex><name>W%s</name><size>16</size></register>
      <register><dim>100000</dim><dimIndex>0-99999</dimIndex><name>M%s</name><size>24</size></register>
      <register derivedFrom="X2"><name>FIRST_WITH_2</name></register>
      <register derivedFrom="X0"><name>FIRST_WITH_0</name></register>
      <register derivedFrom="Z7"><name>LISTED_BEFORE</name></register>
      <register derivedFrom="Z6"><name>NUMBERED_ONLY</name></register>
      <register derivedFrom="W7"><name>NUMBERED_BEFORE</name></register>
      <register derivedFrom="M99999"><name>LONG_LIST</name></register>)"));
  // Leaves the test before a failed result would be dereferenced.
  ASSERT_TRUE(within) << within.error().message();
  const std::vector<std::pair<std::string_view, std::uint32_t>> widths = {
      {"FIRST_WITH_2", 16},  {"FIRST_WITH_0", 8},    {"LISTED_BEFORE", 8},
      {"NUMBERED_ONLY", 16}, {"NUMBERED_BEFORE", 8}, {"LONG_LIST", 24}};
  const auto& registers = within->peripherals[0].registers;
  for (const auto& wanted : widths) {
    // The wanted names are unique in the document, so the first match is the copy itself.
    const auto found = std::find_if(registers.begin(), registers.end(),
                                    [&](const Register& r) { return r.name == wanted.first; });
    // A register that is absent would make `found` the end iterator, which must not be
    // dereferenced below.
    ASSERT_NE(found, registers.end()) << wanted.first;
    EXPECT_EQ(found->width, wanted.second) << wanted.first;
  }
}

// Fields F of registers whose value blocks derive, each with what it resolves to.
TEST(SvdReader, EnumeratedValuesDeriveByNameFromTheNearestScope) {
  // The block is spliced into the first and the last case. Its name E is shared with other blocks
  // on purpose: which value name comes out tells which E was chosen.
  const std::string values = R"(<enumeratedValues><name>E</name>
      <enumeratedValue><name>PERIPHERAL</name><value>1</value></enumeratedValue></enumeratedValues>)";
  // In the first case field F has three blocks. The first and the third derive from E, and both
  // find the E of F itself, although it stands after the first one, so FIELD appears three times
  // and REGISTER and PERIPHERAL are passed over. `x.y.E` counts by its last part. In the last case
  // NONE names no block, yet that is no error here: the block keeps its own value, OWN=0x7. An
  // unknown base of a peripheral, register or field is refused instead.
  expect_records({
      {"same field first, then register, then peripheral",
       peripheral(
           R"(<register><name>R0</name><fields><field><name>G</name><bitOffset>0</bitOffset>)" +
           values + R"(</field></fields></register>
                     <register><name>R1</name><fields>
                       <field><name>H</name><bitOffset>1</bitOffset><enumeratedValues><name>E</name>
                         <enumeratedValue><name>REGISTER</name><value>2</value></enumeratedValue></enumeratedValues></field>
                       <field><name>F</name><bitOffset>2</bitOffset>
                         <enumeratedValues derivedFrom="E"/>
                         <enumeratedValues><name>E</name><enumeratedValue><name>FIELD</name><value>3</value></enumeratedValue></enumeratedValues>
                         <enumeratedValues derivedFrom="x.y.E"/></field></fields></register>)"),
       "P @0x1000\n R0 @0x1000 +0x0\n  G 0x1 PERIPHERAL=0x1\n R1 @0x1000 +0x0\n  H 0x2 "
       "REGISTER=0x2\n"
       "  F 0x4 FIELD=0x3 FIELD=0x3 FIELD=0x3\n"},
      {"in the peripheral, first in document order across registers and fields",
       peripheral(R"(<register><name>A</name><fields>
                       <field><name>G</name><bitOffset>0</bitOffset><enumeratedValues><name>E</name>
                         <enumeratedValue><name>FIRST</name><value>1</value></enumeratedValue></enumeratedValues></field>
                       <field><name>H</name><bitOffset>1</bitOffset><enumeratedValues><name>E</name>
                         <enumeratedValue><name>SECOND</name><value>1</value></enumeratedValue></enumeratedValues></field>
                     </fields></register>
                     <register><name>B</name><fields><field><name>F</name><bitOffset>0</bitOffset>
                       <enumeratedValues derivedFrom="E"/></field></fields></register>)"),
       "P @0x1000\n A @0x1000 +0x0\n  G 0x1 FIRST=0x1\n  H 0x2 SECOND=0x1\n B @0x1000 +0x0\n"
       "  F 0x1 FIRST=0x1\n"},
      {"anywhere in the device, first in document order; nowhere keeps its own",
       device(
           R"(<peripheral><name>A</name><baseAddress>0</baseAddress><registers><register><name>R</name><fields>
                   <field><name>G</name><bitOffset>0</bitOffset>)" +
           values + R"(</field></fields></register></registers></peripheral>
                 <peripheral><name>B</name><baseAddress>0x10</baseAddress><registers><register><name>S</name><fields>
                   <field><name>F</name><bitOffset>0</bitOffset><enumeratedValues derivedFrom="E"/>
                     <enumeratedValues derivedFrom="NONE"><enumeratedValue><name>OWN</name><value>7</value></enumeratedValue></enumeratedValues>
                   </field></fields></register></registers></peripheral>)"),
       "A @0x0\n R @0x0 +0x0\n  G 0x1 PERIPHERAL=0x1\nB @0x10\n S @0x10 +0x0\n  F 0x1 "
       "PERIPHERAL=0x1 OWN=0x7\n"},
  });
}

// Names come from dimIndex if it is given, else from 0 upwards. `3-4,b-c,4` gives 3, 4, b, c, 4:
// ranges work on digits and letters, and a repeated index stays as two registers of one name.
// Blanks around the entries are dropped. Without dimIncrement the elements share one address, as
// C0 and C1 do.
TEST(SvdReader, ArraysAndListsExpandIntoOneRecordPerElement) {
  // Offsets add up level by level: the second CH stands at 0x100 + 0x10, IN adds 8 and EEP adds 2,
  // so CH1_IN_EEP is at offset 0x11a. Registers keep document order, so IN's come before CFG. In
  // the peripheral array the base moves by 0x100 but R's offset stays 4, giving 0x1104 for T1. In
  // the field array a mask of 0x6 (two bits at offset 1) moves by 4 bits to 0x60 and then 0x600.
  expect_records({
      {"[%s] or else %s takes the index; a name without either gets it appended",
       peripheral(
           R"(<register><dim>2</dim><dimIncrement>4</dimIncrement><name>A[%s]</name></register>
                     <register><dim>2</dim><dimIncrement>4</dimIncrement><name>B%s_X</name><addressOffset>0x10</addressOffset></register>
                     <register><dim>2</dim><name>C</name><addressOffset>0x20</addressOffset></register>)"),
       "P @0x1000\n A0 @0x1000 +0x0\n A1 @0x1004 +0x4\n B0_X @0x1010 +0x10\n B1_X @0x1014 +0x14\n"
       " C0 @0x1020 +0x20\n C1 @0x1020 +0x20\n"},
      {"dimIndex ranges, letters and lists",
       peripheral(R"(<register><dim>5</dim><dimIndex>3-4,b-c,4</dimIndex><name>A%s</name></register>
                     <register><dim>3</dim><dimIndex> x , Y-Z </dimIndex><name>B%s</name></register>)"),
       "P @0x1000\n A3 @0x1000 +0x0\n A4 @0x1000 +0x0\n Ab @0x1000 +0x0\n Ac @0x1000 +0x0\n A4 "
       "@0x1000 +0x0\n"
       " Bx @0x1000 +0x0\n BY @0x1000 +0x0\n BZ @0x1000 +0x0\n"},
      {"a name holding %s without dim just loses it",
       peripheral(
           R"(<register><name>A[%s]</name></register><register><name>B%s</name></register>)"),
       "P @0x1000\n A @0x1000 +0x0\n B @0x1000 +0x0\n"},
      {"a peripheral array repeats its registers at each base",
       device(
           R"(<peripheral><dim>2</dim><dimIncrement>0x100</dimIncrement><name>T%s</name><baseAddress>0x1000</baseAddress>
                   <registers><register><name>R</name><addressOffset>4</addressOffset></register></registers></peripheral>)"),
       "T0 @0x1000\n R @0x1004 +0x4\nT1 @0x1100\n R @0x1104 +0x4\n"},
      {"clusters flatten into prefixed names with their offsets summed, arrays expanded first",
       peripheral(
           R"(<cluster><dim>2</dim><dimIncrement>0x10</dimIncrement><name>CH[%s]</name><addressOffset>0x100</addressOffset>
                       <cluster><name>IN</name><addressOffset>8</addressOffset>
                         <register><name>EEP</name><addressOffset>2</addressOffset></register></cluster>
                       <register><name>CFG</name></register></cluster>)"),
       "P @0x1000\n CH0_IN_EEP @0x110a +0x10a\n CH0_CFG @0x1100 +0x100\n CH1_IN_EEP @0x111a "
       "+0x11a\n"
       " CH1_CFG @0x1110 +0x110\n"},
      {"a field array moves its bit offset",
       peripheral(
           R"(<register><name>R</name><fields><field><dim>3</dim><dimIncrement>4</dimIncrement>
                       <name>F%s</name><bitOffset>1</bitOffset><bitWidth>2</bitWidth></field></fields></register>)"),
       "P @0x1000\n R @0x1000 +0x0\n  F0 0x6\n  F1 0x60\n  F2 0x600\n"},
  });
}

// The fields of a register array's later elements are copies of the first's; each copy's
// values are its own records, laid out after the previous field's, as every field's are.
TEST(SvdReader, CopiedFieldsHoldTheirOwnValues) {
  // A has two values and B has one, so each register accounts for three value records and the
  // whole array for nine.
  const Result<Hwio> hwio = parse_svd(peripheral(
      R"(<register><dim>3</dim><dimIncrement>4</dimIncrement><name>R%s</name><fields>
           <field><name>A</name><bitOffset>0</bitOffset><bitWidth>1</bitWidth><enumeratedValues>
             <enumeratedValue><name>OFF</name><value>0</value></enumeratedValue>
             <enumeratedValue><name>ON</name><value>1</value></enumeratedValue></enumeratedValues></field>
           <field><name>B</name><bitOffset>1</bitOffset><bitWidth>1</bitWidth><enumeratedValues>
             <enumeratedValue><name>NO</name><value>0</value></enumeratedValue></enumeratedValues></field>
         </fields></register>)"));
  ASSERT_TRUE(hwio) << hwio.error().message();
  // The span views records held by hwio, which has to stay alive for the whole test.
  const std::span<const Register> registers = hwio->peripherals[0].registers;
  ASSERT_EQ(registers.size(), 3u);
  // `next` is where the coming field's values must begin. Starting at R0's A, the expected
  // positions are 0 for A and 2 for B, then 3 and 5 for R1, and 6 and 8 for R2.
  const FieldValue* next = registers[0].fields[0].values.data();
  for (const Register& reg : registers) {
    SCOPED_TRACE(std::string(reg.name));
    ASSERT_EQ(reg.fields.size(), 2u);
    for (const Field& field : reg.fields) {
      // Comparing addresses, not contents, is the point: a copy that shared the first element's
      // values would hold equal names but point back to the start.
      EXPECT_EQ(field.values.data(), next) << field.name;
      next += field.values.size();
    }
    // The size is asserted first because the next line reads index 1.
    ASSERT_EQ(reg.fields[0].values.size(), 2u);
    EXPECT_EQ(reg.fields[0].values[1].name, "ON");
    EXPECT_EQ(reg.fields[1].values[0].name, "NO");
  }
}

TEST(SvdReader, LongArraysKeepEveryElement) {
  // With dim 8192 the indexes run from 0 to 8191, so the last register lies 8191 * 4 = 0x7ffc past
  // the base, at 0x8ffc. Checking the last element's name and address along with the count shows
  // that neither numbering nor spacing drifts along the way.
  const Result<Hwio> hwio = parse_svd(peripheral(
      "<register><dim>8192</dim><dimIncrement>4</dimIncrement><name>M%s</name></register>"));
  ASSERT_TRUE(hwio) << hwio.error().message();
  const auto& registers = hwio->peripherals[0].registers;
  // back() needs a list that is not empty, so a wrong count ends the test here.
  ASSERT_EQ(registers.size(), 8192u);
  EXPECT_EQ(registers.back().name, "M8191");
  EXPECT_EQ(registers.back().addr, 0x1000u + 8191 * 4);
}

// The nearest level that states a property wins, one property at a time. In the first case B gets
// its size and access from the cluster but its reset value 0x11 from the peripheral, as the
// cluster gives none. D states all three itself, and its reset value of 0 replaces 0x11, so
// nothing but its width is printed.
TEST(SvdReader, RegisterPropertiesInheritFromDeviceToRegister) {
  // An access word outside the usual ones leaves the register ReadWrite. A reset mask that is no
  // number is treated as if it were absent, so C falls back to the device's 0xffff. That differs
  // from size, whose text must be a number or the file is refused.
  expect_records({
      {"device, then peripheral, then cluster, then register",
       device(
           R"(<peripheral><name>P</name><baseAddress>0</baseAddress><resetValue>0x11</resetValue><registers>
                   <register><name>A</name></register>
                   <cluster><name>C</name><size>16</size><access>write-only</access>
                     <register><name>B</name></register>
                     <register><name>D</name><size>64</size><access>read-write</access><resetValue>0</resetValue></register>
                   </cluster></registers></peripheral>)",
           "<size>8</size><access>read-only</access>"),
       "P @0x0\n A @0x0 +0x0 w8 reset=0x11 Read\n C_B @0x0 +0x0 w16 reset=0x11 Write\n"
       " C_D @0x0 +0x0 w64\n"},
      {"without any: width 32, reset 0, ReadWrite; unknown access is ReadWrite",
       peripheral(
           R"(<register><name>A</name></register><register><name>B</name><access>writeOnce</access></register>)"),
       "P @0x1000\n A @0x1000 +0x0\n B @0x1000 +0x0\n"},
      {"a reset mask inherits as the reset value does, one that is no number is passed over; no "
       "reset value, no known bits",
       device(R"(<peripheral><name>P</name><baseAddress>0</baseAddress><registers>
                   <register><name>A</name></register>
                   <register><name>B</name><resetMask>0xff00</resetMask></register>
                   <register><name>C</name><resetMask>all</resetMask></register>
                 </registers></peripheral>)",
              "<resetValue>0</resetValue><resetMask>0xffff</resetMask>"),
       "P @0x0\n A @0x0 +0x0 mask=0xffff\n B @0x0 +0x0 mask=0xff00\n C @0x0 +0x0 mask=0xffff\n"},
  });
}

TEST(SvdReader, ARegisterWithoutAResetValueHasNoKnownResetBits) {
  // A states a mask but no reset value, inherited or own, so the mask counts for nothing and
  // becomes 0. B states a reset value of 0 and no mask, so every bit is known. Both print the same
  // in a listing, which is why the masks are read here directly.
  const Result<Hwio> hwio =
      parse_svd(peripheral("<register><name>A</name><resetMask>0xff</resetMask></register>"
                           "<register><name>B</name><resetValue>0</resetValue></register>"));
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(hwio->peripherals[0].registers[0].reset_mask, 0u);
  EXPECT_EQ(hwio->peripherals[0].registers[1].reset_mask, ~Word{0});
}

TEST(SvdReader, FieldPositionsGiveMasks) {
  // A missing bitWidth means one bit, so offset 3 gives 0x8. lsb and msb are both inclusive: 8 to
  // 15 is eight bits, 0xff00. bitRange puts the msb first. ALL spans 64 bits, an edge case of its
  // own, since shifting a 64-bit value by 64 is undefined in C++ and a mask built as (1 << width)
  // - 1 would not work there.
  expect_records({
      {"bitOffset with or without bitWidth, lsb and msb, bitRange",
       peripheral(R"(<register><name>R</name><fields>
                       <field><name>A</name><bitOffset>3</bitOffset></field>
                       <field><name>B</name><bitOffset>4</bitOffset><bitWidth>4</bitWidth></field>
                       <field><name>C</name><lsb>8</lsb><msb>15</msb></field>
                       <field><name>D</name><bitRange>[31:16]</bitRange></field></fields></register>)"),
       "P @0x1000\n R @0x1000 +0x0\n  A 0x8\n  B 0xf0\n  C 0xff00\n  D 0xffff0000\n"},
      {"one bit by lsb and msb; the top bits of 64",
       peripheral(R"(<register><name>R</name><size>64</size><fields>
                       <field><name>ONE</name><lsb>7</lsb><msb>7</msb></field>
                       <field><name>TOP</name><bitOffset>56</bitOffset><bitWidth>8</bitWidth></field>
                       <field><name>ALL</name><bitRange>[63:0]</bitRange></field>
                       <field><name>LAST</name><bitOffset>63</bitOffset></field></fields></register>)"),
       "P @0x1000\n R @0x1000 +0x0 w64\n  ONE 0x80\n  TOP 0xff00000000000000\n"
       "  ALL 0xffffffffffffffff\n  LAST 0x8000000000000000\n"},
  });
}

TEST(SvdReader, ValuesComeFromEveryBlockAndOnlyFromEntriesWithAValue) {
  // `#1x1` is binary with its middle bit read as 0, so A is 5. OTHER has no value and is dropped.
  // The entry without a name is kept and prints as a bare `=0x2`. BIG shows that a value is not
  // cut to its field: the field has 3 bits, yet all 64 bits of the value survive. The second
  // block's entries follow the first's in order.
  expect_records({
      {"blocks concatenated; default entries dropped; don't-care bits read as 0",
       peripheral(
           R"(<register><name>R</name><fields><field><name>F</name><bitOffset>0</bitOffset><bitWidth>3</bitWidth>
                       <enumeratedValues><enumeratedValue><name>A</name><value>#1x1</value></enumeratedValue>
                         <enumeratedValue><name>OTHER</name><isDefault>true</isDefault></enumeratedValue></enumeratedValues>
                       <enumeratedValues><enumeratedValue><value>0b10</value></enumeratedValue>
                         <enumeratedValue><name>BIG</name><value>0xffffffffffffffff</value></enumeratedValue></enumeratedValues>
                     </field></fields></register>)"),
       "P @0x1000\n R @0x1000 +0x0\n  F 0x7 A=0x5 =0x2 BIG=0xffffffffffffffff\n"},
  });
}

TEST(SvdReader, DocumentFormsThatReadTheSame) {
  // Two of the cases below and the plain document at the end must give this same text.
  const char* records = "P @0x1000\n R @0x1000 +0x0\n";
  const std::string plain = peripheral("<register><name>R</name></register>");
  // The offset 0xf added to 0xfffffffffffffff0 gives the highest 64-bit address, which is still
  // accepted; one more would pass 2^64 and be refused. White space around a name is dropped, so `
  // P ` reads as P. A device without peripherals is valid and gives an empty listing.
  expect_records({
      {"namespace prefixes on element names",
       R"(<svd:device xmlns:svd="urn:x"><svd:name>chip</svd:name><svd:peripherals><svd:peripheral>
            <svd:name>P</svd:name><svd:baseAddress>0x1000</svd:baseAddress><svd:registers>
            <svd:register><svd:name>R</svd:name></svd:register></svd:registers></svd:peripheral></svd:peripherals></svd:device>)",
       records},
      {"a byte-order mark, white space, comments and CDATA",
       "\xEF\xBB\xBF\n  <!-- c "
       "--><device><name><![CDATA[chip]]></name><peripherals><peripheral><name> P </name>"
       "<baseAddress>0x1000</baseAddress><registers><register><!-- r --><name>R</name></register>"
       "</registers></peripheral></peripherals></device>",
       records},
      {"an address at the top of 64 bits",
       device(R"(<peripheral><name>P</name><baseAddress>0xfffffffffffffff0</baseAddress>
                                       <registers><register><name>R</name><addressOffset>0xf</addressOffset></register></registers></peripheral>)"),
       "P @0xfffffffffffffff0\n R @0xffffffffffffffff +0xf\n"},
      {"no peripherals at all", "<device><name>chip</name></device>", ""},
  });
  EXPECT_EQ(load(plain), records);
}

// The name of a device in a document with `declaration`.
std::string device_named(std::string_view declaration, std::string_view name) {
  // Nothing is put between the declaration and the device, so columns in errors count the
  // declaration unless it ends in a line break. With none, the name's text starts at column 15,
  // after the 14 characters of the two tags.
  return std::string(declaration) + "<device><name>" + std::string(name) + "</name></device>";
}

std::string name_or_error(const std::string& svd) {
  const Result<Hwio> hwio = parse_svd(svd);
  // The name is copied into a string because hwio is gone once the function returns.
  return hwio ? std::string(hwio->name) : "error: " + hwio.error().message();
}

TEST(SvdReader, TextIsReadAsUtf8ByTheDeclaredEncoding) {
  // Text that declares UTF-8, or declares nothing, is taken as UTF-8 with a fallback for single
  // bytes: a stray 0xb5 becomes U+00B5, written C2 B5. A declared ISO-8859-1 or Windows-1252 turns
  // the fallback off, and each byte is converted by itself. So C2 B5, one character in UTF-8,
  // comes out as two under ISO-8859-1. The byte 0x80 tells those two encodings apart: it is U+0080
  // in the first and the euro sign in the second.
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const struct {
    const char* rule;
    std::string svd;
    std::string name;
  } cases[] = {
      {"valid UTF-8 is kept as it is", device_named(utf8, "GPIO_\xC2\xB5s"), "GPIO_\xC2\xB5s"},
      {"beside a stray byte, every valid sequence is kept; the stray byte is Windows-1252",
       device_named(utf8, "GPIO_\xC2\xB5s_\xB5s_\xE2\x82\xAC"),
       "GPIO_\xC2\xB5s_\xC2\xB5s_\xE2\x82\xAC"},
      {"Windows-1252 above 0x7f: the euro sign, and a byte it leaves undefined",
       device_named("", "\x80\x81\x9F\xFF"), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF"},
      {"a sequence cut short is stray bytes", device_named("", "\xE2\x82x"),
       "\xC3\xA2\xE2\x80\x9Ax"},
      {"a byte-order mark before stray bytes", "\xEF\xBB\xBF" + device_named("", "\xB5"),
       "\xC2\xB5"},
      {"declared ISO-8859-1: every byte is Latin-1, valid UTF-8 or not",
       device_named("<?xml version='1.0' encoding='ISO-8859-1'?>", "\xC2\xB5\x80"),
       "\xC3\x82\xC2\xB5\xC2\x80"},
      {"declared Windows-1252, in any case",
       device_named("<?xml version=\"1.0\" encoding = \"WINDOWS-1252\" ?>", "\xC2\x80"),
       "\xC3\x82\xE2\x82\xAC"},
      {"character references of every kind of character",
       device_named(utf8, "&#x41;&#955;&#x1F600;&#65;"),
       "A\xCE\xBB\xF0\x9F\x98\x80"
       "A"},
      {"no reference in comments and CDATA sections",
       "<!-- &#0; --><device><name><![CDATA[&#0;]]></name><?pi &#xD800;?></device>", "&#0;"},
      {"an incomplete reference is text", device_named("", "&amp;#0 &#x;"), "&#0 &#x;"},
      {"another encoding is refused by name",
       device_named("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "x"),
       "error: the file declares the encoding `Shift_JIS`; hexlore reads UTF-8, ISO-8859-1 and "
       "Windows-1252"},
      {"a reference to a surrogate", device_named(utf8 + "\n", "ok\xB5&#xD800;"),
       "error: the character reference `&#xD800;` names no Unicode character at line 2 column 18"},
      {"a reference past U+10FFFF, in an attribute",
       "<device derivedFrom=\"&#x110000;\"><name>x</name></device>",
       "error: the character reference `&#x110000;` names no Unicode character at line 1 column "
       "22"},
      {"a reference after the same one in a comment",
       "<!-- &#0; <x> -->\n<?pi &#0;?><device><name>&#0;</name></device>",
       "error: the character reference `&#0;` names no Unicode character at line 2 column 26"},
      {"a reference to 0, decimal", device_named("", "a&#00;b"),
       "error: the character reference `&#00;` names no Unicode character at line 1 column 16"},
      {"a reference of too many digits, shown cut",
       device_named("", "&#" + std::string(40, '9') + ";"),
       "error: the character reference `&#9999999999999999999999...` names no Unicode character at "
       "line 1 column 15"},
      {"positions count the file's bytes, not the conversion's",
       "<device><name>\x80\x80\xB5</name>\n<x>\x80</device>",
       "error: Start-end tags mismatch at line 2 column 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // For the refused documents `name` holds the whole error text, with the prefix that
    // name_or_error puts before it.
    EXPECT_EQ(name_or_error(c.svd), c.name);
  }
}

TEST(SvdReader, StrayBytesAreSaidInADebugRecord) {
  // The sink is a lambda without captures, which can reach this list only because it is static.
  // Being static, it also outlives one run of the test, so it is cleared before use.
  static std::vector<std::string> records;
  records.clear();
  // The log state is global. It is saved here and put back before the first ASSERT, which could
  // leave the test early, so later tests do not write to this sink.
  const hexlore::log::State saved = hexlore::log::state;
  hexlore::log::install(hexlore::log::Level::Debug, [](hexlore::log::Level, std::string_view text) {
    records.emplace_back(text);
  });
  EXPECT_EQ(name_or_error(device_named("<?xml version=\"1.0\"?>\n", "\xC2\xB5\xB5\xB6")),
            "\xC2\xB5\xC2\xB5\xC2\xB6");
  // A document that is valid UTF-8 adds no record, which the count of one below confirms.
  EXPECT_EQ(name_or_error(device_named("", "plain")), "plain");
  hexlore::log::state = saved;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0],
            "warning: the file is not UTF-8 at line 2 column 17 (the byte 0xb5); each byte that is "
            "not UTF-8 is read as Windows-1252");
}

TEST(SvdReader, ErrorsNameWhatIsWrongAndWhere) {
  // Elements are named by their path, such as P.R.F, and one without a name stands as its tag in
  // angle brackets. Mismatched tags are reported at the name inside the end tag, two characters
  // after its start. A register R deriving from `R` fails as naming nothing, because an element
  // does not find itself. For a loop the message names the link that closes it: resolving A leads
  // to B, and B's base is A again, so B is the one reported.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<device>\n  <name>chip</name>\n  <peripherals>\n</device>\n",
       "Start-end tags mismatch at line 4 column 3"},
      {"<device><name>caf\xE9</name>\n<x></device>", "Start-end tags mismatch at line 2 column 6"},
      {"<chip><name>x</name></chip>", "the root element is `chip`, not `device`"},
      {"<device><peripherals/></device>", "the device has no name"},
      {device("<peripheral><name>P</name></peripheral>"), "peripheral P has no baseAddress"},
      {peripheral("<register><name>R</name><fields><field><name>F</name><lsb>1</lsb></field></"
                  "fields></register>"),
       "field P.R.F has no bit position"},
      {peripheral("<register><addressOffset>0</addressOffset></register>"),
       "register P.<register> has no name"},
      {device(
           R"(<peripheral derivedFrom="NONE"><name>P</name><baseAddress>0</baseAddress></peripheral>)"),
       "peripheral P derives from `NONE`, which names nothing"},
      {peripheral(R"(<register derivedFrom="R"><name>R</name></register>)"),
       "register P.R derives from `R`, which names nothing"},
      {peripheral(
           R"(<register><name>R</name><fields><field derivedFrom="G"><name>F</name></field></fields></register>)"),
       "field P.R.F derives from `G`, which names nothing"},
      {device(R"(<peripheral derivedFrom="B"><name>A</name><baseAddress>0</baseAddress></peripheral>
                 <peripheral derivedFrom="A"><name>B</name><baseAddress>0</baseAddress></peripheral>)"),
       "derivedFrom loop: peripheral B derives from A, which leads back to it"},
      {peripheral(
           R"(<cluster derivedFrom="D"><name>C</name></cluster><cluster derivedFrom="C"><name>D</name></cluster>)"),
       "derivedFrom loop: cluster P.D derives from P.C, which leads back to it"},
      {device("<peripheral><name>P</name><baseAddress>0x10g</baseAddress></peripheral>"),
       "baseAddress of peripheral P is not a number: `0x10g`"},
      {peripheral("<register><name>R</name><dim>two</dim></register>"),
       "dim of register P.R is not a number: `two`"},
      {peripheral("<register><name>R</name><fields><field><name>F</name><bitRange>[7-0]</"
                  "bitRange></field></fields></register>"),
       "bitRange of field P.R.F is not [msb:lsb]: `[7-0]`"},
      {peripheral(
           "<register><name>R</name><fields><field><name>F</name><bitOffset>0</"
           "bitOffset><enumeratedValues>"
           "<name>E</name><enumeratedValue><name>V</name><value>1.5</value></enumeratedValue>"
           "</enumeratedValues></field></fields></register>"),
       "value of enumeratedValue in P.R.F.E is not a number: `1.5`"},
      {device("<peripheral><name>P</name><baseAddress>0</baseAddress></peripheral>",
              "<size>-1</size>"),
       "size of device is not a number: `-1`"},
  };
  for (const auto& [svd, message] : cases) {
    // The message doubles as the trace, since these cases carry no rule text.
    SCOPED_TRACE(message);
    EXPECT_EQ(load(svd), "error: " + message);
  }
}

// What a broken file says is never changed into something else: each is an error naming
// the element by its path.
TEST(SvdReader, BrokenValuesAreRefusedNamingTheElement) {
  // The name UART0 and its base are fixed, so the expected paths below begin with UART0 and CTRL.
  const auto uart = [](std::string_view registers) {
    return device("<peripheral><name>UART0</name><baseAddress>0x40000000</baseAddress><registers>" +
                  std::string(registers) + "</registers></peripheral>");
  };
  // `position` is any XML that follows the field's name: the bit position itself, but also dim
  // elements or a block of values.
  const auto field = [&](std::string_view position) {
    return uart("<register><name>CTRL</name><fields><field><name>MODE</name>" +
                std::string(position) + "</field></fields></register>");
  };
  // Many cases sit right at a limit. 16777216T is 2^24 times 2^40, exactly 2^64, and 0b1 with 64
  // zeros is the same number. The size 4294967328 is 2^32 + 32, which would pass as 32 if it were
  // cut to 32 bits. An array is judged by its last element: dim 3 with increment
  // 0x8000000000000000 reaches twice that, 2^64. The field array's element 2 starts at bit 4 + 2 *
  // 30 = 64, one past the top bit. Names appear unexpanded, so `R%s` keeps its placeholder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {uart("<register><name>CTRL</name><addressOffset>0x10000000000000000</addressOffset></"
            "register>"),
       "UART0.CTRL: addressOffset 0x10000000000000000 does not fit in 64 bits"},
      {device("<peripheral><name>P</name><baseAddress>0x12345678123456789</baseAddress></"
              "peripheral>"),
       "P: baseAddress 0x12345678123456789 does not fit in 64 bits"},
      {uart("<register><name>CTRL</name><resetValue>16777216T</resetValue></register>"),
       "UART0.CTRL: resetValue 16777216T does not fit in 64 bits"},
      {uart("<register><name>CTRL</name><dim>18446744073709551616</dim></register>"),
       "UART0.CTRL: dim 18446744073709551616 does not fit in 64 bits"},
      {device("<peripheral><name>P</name><baseAddress>0</baseAddress></peripheral>",
              "<resetValue>0b1" + std::string(64, '0') + "</resetValue>"),
       "device: resetValue 0b1" + std::string(64, '0') + " does not fit in 64 bits"},
      {field("<bitOffset>0</bitOffset><enumeratedValues><name>E</name><enumeratedValue><name>"
             "V</name><value>0x1ffffffffffffffff</value></enumeratedValue></enumeratedValues>"),
       "UART0.CTRL.MODE.E.V: value 0x1ffffffffffffffff does not fit in 64 bits"},
      {uart("<register><name>CTRL</name><size>4294967328</size></register>"),
       "UART0.CTRL: size 4294967328 is more than the 64 bits a register may hold"},
      {uart("<register><name>CTRL</name><size>128</size></register>"),
       "UART0.CTRL: size 128 is more than the 64 bits a register may hold"},
      {uart("<register><name>CTRL</name><size>0</size></register>"),
       "UART0.CTRL: size 0 gives a register no bits"},
      {uart("<cluster><name>CH</name><size>72</size><register><name>R</name></register></"
            "cluster>"),
       "UART0.CH: size 72 is more than the 64 bits a register may hold"},
      {uart("<register><name>R%s</name><dim>3</dim><dimIncrement>0x8000000000000000</"
            "dimIncrement></register>"),
       "UART0.R%s: its address passes 2^64 (0x0 + 0x8000000000000000 * 2)"},
      {device(R"(<peripheral><name>P</name><baseAddress>0xfffffffffffffff0</baseAddress>
                   <registers><register><name>R</name><addressOffset>0x10</addressOffset></register></registers></peripheral>)"),
       "P.R: its address passes 2^64 (0xfffffffffffffff0 + 0x10)"},
      {uart("<cluster><name>C</name><addressOffset>0xffffffffffffffff</addressOffset>"
            "<cluster><name>D</name><addressOffset>1</addressOffset><register><name>R</name></"
            "register></cluster></cluster>"),
       "UART0.C.D: its address passes 2^64 (0xffffffffffffffff + 0x1)"},
      {device("<peripheral><name>T%s</name><dim>2</dim><dimIncrement>0x10</dimIncrement>"
              "<baseAddress>0xfffffffffffffff8</baseAddress></peripheral>"),
       "T%s: its address passes 2^64 (0xfffffffffffffff8 + 0x10 * 1)"},
      {uart("<register><name>CH%s</name><dim>4</dim><dimIndex>A,B</dimIndex></register>"),
       "UART0.CH%s: dimIndex lists 2 names for dim 4"},
      {uart("<cluster><name>CH</name><dim>4</dim><dimIndex>0-2,X,Y</dimIndex>"
            "<register><name>R</name></register></cluster>"),
       "UART0.CH: dimIndex lists 5 names for dim 4"},
      {field("<bitRange>[1:2]</bitRange>"),
       "UART0.CTRL.MODE: bitRange [1:2] has its lsb above its msb"},
      {field("<lsb>2</lsb><msb>1</msb>"), "UART0.CTRL.MODE: lsb 2 is above msb 1"},
      {field("<bitOffset>1000</bitOffset>"),
       "UART0.CTRL.MODE: bitOffset 1000 and bitWidth 1 pass the 64 bits a register may hold"},
      {field("<bitOffset>3</bitOffset><bitWidth>0</bitWidth>"),
       "UART0.CTRL.MODE: bitWidth 0 gives the field no bits"},
      {field("<bitOffset>1</bitOffset><bitWidth>64</bitWidth>"),
       "UART0.CTRL.MODE: bitOffset 1 and bitWidth 64 pass the 64 bits a register may hold"},
      {field("<bitOffset>0</bitOffset><bitWidth>18446744073709551615</bitWidth>"),
       "UART0.CTRL.MODE: bitOffset 0 and bitWidth 18446744073709551615 pass the 64 bits a "
       "register may hold"},
      {field("<bitRange>[64:0]</bitRange>"),
       "UART0.CTRL.MODE: bitRange [64:0] passes the 64 bits a register may hold"},
      {field("<dim>3</dim><dimIncrement>30</dimIncrement><bitOffset>4</bitOffset>"
             "<bitWidth>2</bitWidth>"),
       "UART0.CTRL.MODE: element 2 of its array passes the 64 bits a register may hold"},
  };
  for (const auto& [svd, message] : cases) {
    SCOPED_TRACE(message);
    // The comparison is on the complete message, so a change in the wording of an error has to be
    // made here too.
    EXPECT_EQ(load(svd), "error: " + message);
  }
}

// Vendors ship fields past their register's size: they are kept as the file gives them, with
// a debug record that says so and nothing at any other level.
TEST(SvdReader, AFieldPastItsRegisterIsKeptWithAWarningRecord) {
  // Static for the same reason as in the test of stray bytes: the sink has no captures. The level
  // is kept beside the text because it is part of what is checked.
  static std::vector<std::pair<hexlore::log::Level, std::string>> records;
  const hexlore::log::State saved = hexlore::log::state;
  // Starts each stage with an empty list and a sink at the given level, so what one stage records
  // does not count in the next.
  const auto listen = [](hexlore::log::Level level) {
    records.clear();
    hexlore::log::install(level, [](hexlore::log::Level at, std::string_view message) {
      records.emplace_back(at, std::string(message));
    });
  };
  // WIDE has 40 bits in a register of 32 and must be reported. IN ends exactly at bit 31 and must
  // not be, so one record is the right count for the two fields.
  const std::string svd = peripheral(R"(<register><name>R</name><size>32</size><fields>
      <field><name>WIDE</name><bitOffset>0</bitOffset><bitWidth>40</bitWidth></field>
      <field><name>IN</name><bitRange>[31:0]</bitRange></field></fields></register>)");
  // 0xffffffffff is the full 40-bit mask: the bits beyond the register are not cut off.
  const std::string records_of_svd =
      "P @0x1000\n R @0x1000 +0x0\n  WIDE 0xffffffffff\n  IN 0xffffffff\n";

  listen(hexlore::log::Level::Info);
  EXPECT_EQ(load(svd), records_of_svd);
  // At Info the debug record is filtered out, though the document reads the same.
  EXPECT_TRUE(records.empty());

  listen(hexlore::log::Level::Debug);
  EXPECT_EQ(load(svd), records_of_svd);
  ASSERT_EQ(records.size(), 1u);
  // The text begins with "warning:", but the record's level is Debug.
  EXPECT_EQ(records[0].first, hexlore::log::Level::Debug);
  EXPECT_EQ(records[0].second,
            "warning: P.R.WIDE: bits up to 39 lie beyond the 32 bits of register P.R; kept as the "
            "file gives them");

  // Names that outgrow the first arena make the reader walk the file three times: the
  // warning is still said once.
  listen(hexlore::log::Level::Debug);
  // All 2000 registers come from one element with one field WIDE, so the report belongs to the
  // element as written: its path keeps the %s instead of naming some element of the array.
  const Result<Hwio> long_names = parse_svd(peripheral(
      R"(<register><dim>2000</dim><name>A_REGISTER_OF_A_RATHER_LONG_NAME_%s</name><fields>
           <field><name>WIDE</name><bitOffset>0</bitOffset><bitWidth>40</bitWidth></field></fields></register>)"));
  hexlore::log::state = saved;
  ASSERT_TRUE(long_names) << long_names.error().message();
  EXPECT_EQ(long_names->peripherals[0].registers.size(), 2000u);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].second.starts_with("warning: P.A_REGISTER_OF_A_RATHER_LONG_NAME_%s.WIDE:"))
      << records[0].second;
}

// Each level of clusters is a call of the walk: a file cannot nest them until the stack
// runs out.
TEST(SvdReader, ClustersNestAtMost256Deep) {
  // Opens `depth` clusters inside one another around a single register and closes them again. All
  // are called C, so the depth can be read off the length of a name or path.
  const auto nested = [](int depth) {
    std::string clusters;
    for (int i = 0; i < depth; ++i) clusters += "<cluster><name>C</name>";
    clusters += "<register><name>R</name></register>";
    for (int i = 0; i < depth; ++i) clusters += "</cluster>";
    return peripheral(clusters);
  };
  // 256 is the last depth that is accepted, and the next one up is tried below, so the two calls
  // pin the limit from both sides.
  const Result<Hwio> deepest = parse_svd(nested(256));
  ASSERT_TRUE(deepest) << deepest.error().message();
  // Each cluster adds the two characters `C_` in front of R, which makes 513 in all.
  EXPECT_EQ(deepest->peripherals[0].registers[0].name.size(), 256 * 2 + 1u);  // C_C_..._R

  std::string path = "P";
  // The path names the 257th cluster, the first one too deep, so the refusal comes on entering it
  // and not at the register inside.
  for (int i = 0; i < 257; ++i) path += ".C";
  EXPECT_EQ(load(nested(257)), "error: cluster " + path + " is nested in more than 256 clusters");
}

// Each base is resolved by a call: a chain of bases is cut off before the stack runs out.
TEST(SvdReader, ChainsOfBasesEndAt256) {
  // P0 stands alone, and P1 up to P`length` each derive from the one before. They give no
  // baseAddress, which a peripheral must have, so it has to reach them through the whole chain.
  const auto chain = [](int length) {
    std::string peripherals =
        "<peripheral><name>P0</name><baseAddress>0</baseAddress></peripheral>";
    for (int i = 1; i <= length; ++i) {
      peripherals += "<peripheral derivedFrom=\"P" + std::to_string(i - 1) + "\"><name>P" +
                     std::to_string(i) + "</name></peripheral>";
    }
    return device(peripherals);
  };
  const Result<Hwio> longest = parse_svd(chain(256));
  ASSERT_TRUE(longest) << longest.error().message();
  // The 256 derived peripherals and P0 itself.
  EXPECT_EQ(longest->peripherals.size(), 257u);
  // P257 goes through P256 down to P0, which is 257 bases. P256 needs 256 and still passes, so
  // P257 is the one named.
  EXPECT_EQ(load(chain(257)), "error: peripheral P257 derives through more than 256 bases");
}

// Every record with its description after "|", where it has one.
std::string described(const Hwio& hwio) {
  // The pointer is null when no descriptions were kept, so `of` tests it before each lookup.
  const Descriptions* texts = hwio.descriptions();
  // Descriptions are found by the address of a record. It has to be given the record where it lies
  // in hwio; a copy would have another address.
  const auto of = [&](const void* record) {
    const std::string_view text = texts == nullptr ? std::string_view() : texts->of(record);
    // A record without a description prints just its name, with no separator, so an empty text and
    // none at all look the same.
    return text.empty() ? std::string() : " | " + std::string(text);
  };
  std::string out;
  // The loops bind by reference so that &p, &r, &f and &v are the addresses of the records
  // themselves.
  for (const Peripheral& p : hwio.peripherals) {
    out += std::string(p.name) + of(&p) + "\n";
    for (const Register& r : p.registers) {
      out += " " + std::string(r.name) + of(&r) + "\n";
      for (const Field& f : r.fields) {
        out += "  " + std::string(f.name) + of(&f) + "\n";
        for (const FieldValue& v : f.values) out += "   " + std::string(v.name) + of(&v) + "\n";
      }
    }
  }
  return out;
}

// Descriptions follow their records into arrays, derived copies and repeated field lists,
// with the white space of the file as single blanks.
TEST(SvdReader, KeepsDescriptionsWhenAskedTo) {
  // The texts cover white space of each kind: a line break with indentation inside one, blanks
  // around ` Control `, and MODE's, which is nothing but blanks and counts as none. CMP%s is an
  // array whose two elements both need the register's and the field's text, and T1 copies
  // everything from T0.
  const std::string svd = device(
      "<peripheral><name>T0</name><description>First\n      timer</description>"
      "<baseAddress>0x1000</baseAddress><registers>"
      "<register><name>CTRL</name><description> Control </description>"
      "<addressOffset>0</addressOffset><fields>"
      "<field><name>EN</name><description>Enable</description><bitOffset>0</bitOffset>"
      "<bitWidth>1</bitWidth><enumeratedValues>"
      "<enumeratedValue><name>OFF</name><description>Stopped</description><value>0</value>"
      "</enumeratedValue><enumeratedValue><name>ON</name><value>1</value></enumeratedValue>"
      "</enumeratedValues></field>"
      "<field><name>MODE</name><description>  </description><bitOffset>1</bitOffset>"
      "<bitWidth>2</bitWidth></field></fields></register>"
      "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>CMP%s</name>"
      "<description>Compare</description><addressOffset>0x10</addressOffset><fields>"
      "<field><name>V</name><description>Value</description><bitOffset>0</bitOffset>"
      "<bitWidth>8</bitWidth></field></fields></register>"
      "</registers></peripheral>"
      "<peripheral derivedFrom=\"T0\"><name>T1</name><baseAddress>0x2000</baseAddress>"
      "</peripheral>");
  // T1 repeats T0's registers, so both are checked against this one text.
  const std::string t0 =
      " CTRL | Control\n"
      "  EN | Enable\n"
      "   OFF | Stopped\n"
      "   ON\n"
      "  MODE\n"
      " CMP0 | Compare\n"
      "  V | Value\n"
      " CMP1 | Compare\n"
      "  V | Value\n";
  const Result<Hwio> kept = parse_svd(svd, ReadOptions{true});
  ASSERT_TRUE(kept) << kept.error().message();
  // T1 has no description of its own and takes `First timer` from its base like any other child it
  // leaves out.
  EXPECT_EQ(described(*kept), "T0 | First timer\n" + t0 + "T1 | First timer\n" + t0);

  // Not asked for, none is kept, and the records are the same.
  const Result<Hwio> plain = parse_svd(svd);
  ASSERT_TRUE(plain) << plain.error().message();
  EXPECT_EQ(plain->descriptions(), nullptr);
  // Asking for descriptions must not alter the records, so the two listings are equal.
  EXPECT_EQ(listing(*plain), listing(*kept));
  // Names that expand past the document's size make the reader count and build again; the
  // descriptions come through that too.
  const Result<Hwio> expanded =
      parse_svd(peripheral("<register><dim>300</dim><dimIncrement>4</dimIncrement>"
                           "<name>A_REGISTER_NAME_LONGER_THAN_ITS_SHARE_OF_THE_FILE_%s</name>"
                           "<description>Repeated</description><addressOffset>0</addressOffset>"
                           "</register>"),
                ReadOptions{true});
  ASSERT_TRUE(expanded) << expanded.error().message();
  ASSERT_EQ(expanded->peripherals[0].registers.size(), 300u);
  for (const Register& r : expanded->peripherals[0].registers) {
    // The lookup uses the final records' addresses. A text tied to a record from an earlier pass
    // would not be found here.
    EXPECT_EQ(expanded->descriptions()->of(&r), "Repeated") << r.name;
  }
  // A file without any has none to give.
  const Result<Hwio> none = parse_svd(peripheral(""), ReadOptions{true});
  ASSERT_TRUE(none) << none.error().message();
  // Null even though descriptions were asked for, so callers must test the pointer whatever
  // options they passed.
  EXPECT_EQ(none->descriptions(), nullptr);
}

TEST(SvdReader, OnlyDocumentsStartingWithATagAreXml) {
  // The answer rests on the first character after one optional byte-order mark and white space.
  // Nothing after it matters, so `<x` with no closing bracket is enough.
  for (const std::string_view xml :
       {"<device/>", "  \n\t<x", "\xEF\xBB\xBF<x", "\xEF\xBB\xBF \n<x"}) {
    EXPECT_TRUE(looks_like_xml(xml)) << xml;
  }
  // A `<` further in does not count, as in the JSON text. Two of the mark's three bytes are not a
  // mark, and a second mark after the first is not skipped.
  for (const std::string_view other :
       {"", "   ", "{\"name\":\"<\"}", "x<", "\xEF\xBB<", "\xEF\xBB\xBF\xEF\xBB\xBF<"}) {
    EXPECT_FALSE(looks_like_xml(other)) << other;
  }
}

// "REG.FIELD access constraint" for every field, the constraint as kind and range.
std::string accesses(const Hwio& hwio) {
  // Indexed by the numeric value of what access_of returns, so the strings must stay in the order
  // of its enumerators, and a new enumerator needs a string here.
  static constexpr const char* kAccess[] = {"unstated",   "read-only", "write-only",
                                            "read-write", "writeOnce", "read-writeOnce"};
  // Indexed by WriteConstraint::Kind in the same way. The empty first entry leaves a field without
  // a constraint with just its access.
  static constexpr const char* kConstraint[] = {"", " writeAsRead", " useEnumeratedValues",
                                                " range"};
  std::string out;
  for (const Peripheral& p : hwio.peripherals) {
    for (const Register& r : p.registers) {
      for (const Field& f : r.fields) {
        out += std::string(p.name) + "." + std::string(r.name) + "." + std::string(f.name) + " " +
               kAccess[static_cast<int>(access_of(r, f))];
        const WriteConstraint& c = f.write_constraint;
        out += kConstraint[static_cast<int>(c.kind)];
        // The bounds are printed for a range alone; the other kinds are told by their word.
        if (c.kind == WriteConstraint::Kind::Range) {
          out += " " + std::to_string(c.minimum) + ".." + std::to_string(c.maximum);
        }
        out += "\n";
      }
    }
  }
  return out;
}

std::string accesses_of(const std::string& svd) {
  const Result<Hwio> hwio = parse_svd(svd);
  // Same shape as `load`, so a case can expect either a list of fields or an error text.
  return hwio ? accesses(*hwio) : "error: " + hwio.error().message();
}

TEST(SvdReader, FieldsKeepTheirAccessAndWriteConstraint) {
  // HEXLORE_TEST_DATA is a string literal set outside this code, joined to the path at compile
  // time. If the file cannot be opened the document is empty, and the comparison below fails.
  std::ifstream file(HEXLORE_TEST_DATA "/svd/access.svd");
  // The parentheses around the first iterator are needed: without them the line would declare a
  // function instead of a string.
  const std::string document((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  EXPECT_EQ(accesses_of(document),
            "UART0.CTRL.EN read-write\n"
            "UART0.CTRL.MODE read-write range 0..3\n"
            "UART0.CTRL.SPEED read-write useEnumeratedValues\n"
            "UART0.CTRL.KEEP read-write writeAsRead\n"
            "UART0.CTRL.DONE read-only\n"
            "UART0.STATUS.BUSY read-only\n"
            "UART0.STATUS.ACK write-only\n"
            "UART0.MISC.W write-only\n"
            "UART0.MISC.ONCE writeOnce\n"
            "UART0.MISC.RWONCE read-writeOnce\n"
            "UART0.MISC.RW read-write\n"
            "XOSC.STATUS.ENABLED read-write\n"
            "XOSC.STATUS.STABLE read-only\n");
}

TEST(SvdReader, FieldAccessInheritsAndDerives) {
  // `access` goes in before the fields as XML of the register itself; an empty one leaves the
  // register with no access of its own.
  const auto reg = [](std::string_view access, std::string_view fields) {
    return peripheral("<register><name>R</name><addressOffset>0</addressOffset>" +
                      std::string(access) + "<fields>" + std::string(fields) +
                      "</fields></register>");
  };
  const std::string f = "<field><name>F</name><bitRange>[0:0]</bitRange></field>";
  // G is the base. H gives only a position, so it copies both the read-only access and the range
  // 1..2. K replaces the access and still keeps the range, which shows that children are replaced
  // one by one.
  const std::string derived =
      "<field><name>G</name><bitRange>[1:1]</bitRange><access>read-only</access>"
      "<writeConstraint><range><minimum>1</minimum><maximum>2</maximum></range>"
      "</writeConstraint></field>"
      "<field derivedFrom=\"G\"><name>H</name><bitRange>[2:2]</bitRange></field>"
      "<field derivedFrom=\"G\"><name>K</name><bitRange>[3:3]</bitRange>"
      "<access>write-only</access></field>";
  struct AccessCase {
    const char* rule;
    std::string svd;
    const char* fields;
  };
  // With no access stated at any level a field comes out as read-write. writeOnce stays visible
  // here, while a register's perm turns it into plain ReadWrite. A writeAsRead of false and a
  // range with one bound both leave the field unconstrained and raise no error, but a bound that
  // is present must be a number: `lots` makes the whole document fail.
  const std::vector<AccessCase> cases = {
      {"a field takes its register's access", reg("<access>writeOnce</access>", f),
       "P.R.F writeOnce\n"},
      {"which the register takes from the device",
       device("<peripheral><name>P</name><baseAddress>0</baseAddress><registers><register>"
              "<name>R</name><addressOffset>0</addressOffset><fields>" +
                  f + "</fields></register></registers></peripheral>",
              "<access>read-only</access>"),
       "P.R.F read-only\n"},
      {"a field's own overrides it",
       reg("<access>read-only</access>",
           "<field><name>F</name><bitRange>[0:0]</bitRange>"
           "<access>read-write</access></field>"),
       "P.R.F read-write\n"},
      {"a derived field copies its base's unless it gives its own", reg("", derived),
       "P.R.G read-only range 1..2\nP.R.H read-only range 1..2\nP.R.K write-only range 1..2\n"},
      {"a flag other than true constrains nothing",
       reg("",
           "<field><name>F</name><bitRange>[0:0]</bitRange><writeConstraint>"
           "<writeAsRead>false</writeAsRead></writeConstraint></field>"),
       "P.R.F read-write\n"},
      {"nor does a range without both bounds",
       reg("",
           "<field><name>F</name><bitRange>[0:0]</bitRange><writeConstraint><range>"
           "<minimum>0</minimum></range></writeConstraint></field>"),
       "P.R.F read-write\n"},
      {"a bound is a number",
       reg("",
           "<field><name>F</name><bitRange>[0:0]</bitRange><writeConstraint><range>"
           "<minimum>0</minimum><maximum>lots</maximum></range></writeConstraint></field>"),
       "error: maximum of writeConstraint of field P.R.F is not a number: `lots`"},
  };
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // For the refused document `fields` holds the error text instead of a list.
    EXPECT_EQ(accesses_of(c.svd), c.fields);
  }
}

}  // namespace
}  // namespace silkmap::parsers
