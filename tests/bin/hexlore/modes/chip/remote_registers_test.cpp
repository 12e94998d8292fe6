#include "modes/chip/remote_registers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/register_names.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// TIMER: CTRL, and INTSTATUS (read-only) and INTCLEAR (write-only) at one address. UART0:
// CTRL, STATE, RXD (a read clears it), TXD (write-only), COUNT (a read modifies one of its
// fields). FIFO: five registers a read clears.
constexpr std::string_view kChip = R"(<?xml version="1.0" encoding="utf-8"?>
<device>
  <name>chip</name>
  <size>32</size>
  <peripherals>
    <peripheral>
      <name>UART0</name>
      <baseAddress>0x40004000</baseAddress>
      <registers>
        <register><name>CTRL</name><addressOffset>0x0</addressOffset></register>
        <register><name>STATE</name><addressOffset>0x4</addressOffset><access>read-only</access></register>
        <register><name>RXD</name><addressOffset>0x8</addressOffset><readAction>clear</readAction></register>
        <register><name>TXD</name><addressOffset>0xc</addressOffset><access>write-only</access></register>
        <register>
          <name>COUNT</name><addressOffset>0x10</addressOffset>
          <fields>
            <field><name>LOW</name><bitOffset>0</bitOffset><bitWidth>8</bitWidth><readAction>modify</readAction></field>
          </fields>
        </register>
      </registers>
    </peripheral>
    <peripheral>
      <name>TIMER</name>
      <baseAddress>0x40000000</baseAddress>
      <registers>
        <register><name>CTRL</name><addressOffset>0x0</addressOffset></register>
        <register><name>INTSTATUS</name><addressOffset>0xc</addressOffset><access>read-only</access></register>
        <register><name>INTCLEAR</name><addressOffset>0xc</addressOffset><access>write-only</access></register>
      </registers>
    </peripheral>
    <peripheral>
      <name>FIFO</name>
      <baseAddress>0x50000000</baseAddress>
      <registers>
        <register><name>D0</name><addressOffset>0x0</addressOffset><readAction>clear</readAction></register>
        <register><name>D1</name><addressOffset>0x4</addressOffset><readAction>clear</readAction></register>
        <register><name>D2</name><addressOffset>0x8</addressOffset><readAction>clear</readAction></register>
        <register><name>D3</name><addressOffset>0xc</addressOffset><readAction>clear</readAction></register>
        <register><name>D4</name><addressOffset>0x10</addressOffset><readAction>clear</readAction></register>
      </registers>
    </peripheral>
  </peripherals>
</device>
)";

const silkmap::parsers::Hwio& chip() {
  static const auto parsed = silkmap::parsers::parse_description(kChip);
  return *parsed;
}

struct TargetCase {
  std::vector<std::string> targets;
  bool force;
  // The registers in the order they are read, and the line of those passed over; or, for
  // targets that are refused, the error.
  std::vector<std::string> names;
  std::string skipped;
  std::string error = {};
  std::vector<std::string> notes = {};  // of the targets taken in other case
};

void check(const TargetCase& c) {
  const std::string label = ::testing::PrintToString(c.targets) + (c.force ? " --force" : "");
  Result<TargetRegisters> found = resolve_targets(chip(), c.targets, c.force);
  if (!c.error.empty()) {
    ASSERT_FALSE(found) << label;
    EXPECT_EQ(found.error().message(), c.error) << label;
    return;
  }
  ASSERT_TRUE(found) << label << ": " << found.error().message();
  std::vector<std::string> names;
  for (const Located& reg : found->registers) names.push_back(qualified_name(reg));
  EXPECT_EQ(names, c.names) << label;
  EXPECT_EQ(found->skipped, c.skipped) << label;
  EXPECT_EQ(found->notes, c.notes) << label;
}

TEST(TargetRegisters, ResolvePatternsAndAddressesOnceEachInAddressOrder) {
  const std::vector<TargetCase> cases = {
      {{"^UART0\\.CTRL$"}, false, {"UART0.CTRL"}, ""},
      // Unanchored, as print takes patterns: every CTRL, the timer's first by its address.
      {{"CTRL"}, false, {"TIMER.CTRL", "UART0.CTRL"}, ""},
      {{"UART0.STATE", "^TIMER\\.CTRL$", "^UART0\\.CTRL$"},
       false,
       {"TIMER.CTRL", "UART0.CTRL", "UART0.STATE"},
       ""},
      // A register named by a pattern, by its address and by a second pattern is read once.
      {{"UART0.CTRL", "0x40004000", "^UART0\\.CT"}, false, {"UART0.CTRL"}, ""},
      {{"0x40004004"}, false, {"UART0.STATE"}, ""},
      {{"0X40004004"}, false, {"UART0.STATE"}, ""},
      // Two registers at one address keep the order of the description; an address names
      // the first of them alone.
      {{"^TIMER\\.INT"}, true, {"TIMER.INTSTATUS", "TIMER.INTCLEAR"}, ""},
      {{"0x4000000c"}, true, {"TIMER.INTSTATUS"}, ""},
  };
  for (const TargetCase& c : cases) check(c);
}

TEST(TargetRegisters, PassOverRegistersWhoseReadHasSideEffectsUnlessForced) {
  const std::vector<TargetCase> cases = {
      {{"^UART0\\."},
       false,
       {"UART0.CTRL", "UART0.STATE"},
       "Skipped 3 registers whose read changes them or that are write-only (UART0.RXD, "
       "UART0.TXD, UART0.COUNT); --force reads them"},
      {{"^UART0\\."},
       true,
       {"UART0.CTRL", "UART0.STATE", "UART0.RXD", "UART0.TXD", "UART0.COUNT"},
       ""},
      {{"^UART0\\.(CTRL|RXD)$"},
       false,
       {"UART0.CTRL"},
       "Skipped 1 register whose read changes it (UART0.RXD); --force reads it"},
      // A read action of one field is the register's.
      {{"^UART0\\.(STATE|COUNT)$"},
       false,
       {"UART0.STATE"},
       "Skipped 1 register whose read changes it (UART0.COUNT); --force reads it"},
      {{"^TIMER\\.INT"},
       false,
       {"TIMER.INTSTATUS"},
       "Skipped 1 register that is write-only (TIMER.INTCLEAR); --force reads it"},
      // The names stop after three, so that the line stays a line.
      {{"^FIFO\\.|^TIMER\\.CTRL$"},
       false,
       {"TIMER.CTRL"},
       "Skipped 5 registers whose read changes them (FIFO.D0, FIFO.D1, FIFO.D2, FIFO.…); "
       "--force reads them"},
  };
  for (const TargetCase& c : cases) check(c);
}

TEST(TargetRegisters, RefuseATargetThatNamesNothingToRead) {
  const std::vector<TargetCase> cases = {
      {{"UART0.CTRL", "NOPE"}, false, {}, "", "No register matches 'NOPE'"},
      {{"0x10"}, false, {}, "", "Couldn't find register @ 0x00000010"},
      {{"0xZZ"}, false, {}, "", "Invalid address '0xZZ': invalid digit found in string"},
      // Only registers whose read has side effects: the target would read nothing, whatever
      // the other targets read.
      {{"UART0.CTRL", "UART0.RXD"},
       false,
       {},
       "",
       "'UART0.RXD' names only registers whose read changes them (UART0.RXD); --force reads "
       "them"},
      {{"0x4000400c"},
       false,
       {},
       "",
       "'0x4000400c' names only registers that are write-only (UART0.TXD); --force reads them"},
      {{"^UART0\\.(RXD|TXD)$", "UART0.CTRL"},
       false,
       {},
       "",
       "'^UART0\\.(RXD|TXD)$' names only registers whose read changes them or that are "
       "write-only (UART0.RXD, UART0.TXD); --force reads them"},
      {{"^FIFO\\."},
       false,
       {},
       "",
       "'^FIFO\\.' names only registers whose read changes them (FIFO.D0, FIFO.D1, FIFO.D2, "
       "FIFO.…); --force reads them"},
  };
  for (const TargetCase& c : cases) check(c);
}

TEST(TargetRegisters, TakeAPlainNameInOtherCaseForTheOneRegisterItNames) {
  const std::vector<TargetCase> cases = {
      {{"uart0.ctrl"}, false, {"UART0.CTRL"}, "", "", {"uart0.ctrl taken as UART0.CTRL"}},
      // A register name that one register has; the notes in the order of the targets.
      {{"state", "Timer.Ctrl"},
       false,
       {"TIMER.CTRL", "UART0.STATE"},
       "",
       "",
       {"state taken as UART0.STATE", "Timer.Ctrl taken as TIMER.CTRL"}},
      // Taken, a register whose read changes it is passed over as any other.
      {{"uart0.rxd", "uart0.ctrl"},
       false,
       {},
       "",
       "'uart0.rxd' names only registers whose read changes them (UART0.RXD); --force reads "
       "them"},
      {{"uart0.rxd"}, true, {"UART0.RXD"}, "", "", {"uart0.rxd taken as UART0.RXD"}},
      // A pattern that matches something is never read in other case.
      {{"UART0.CT", "^UART0\\.STATE$"}, false, {"UART0.CTRL", "UART0.STATE"}, ""},
  };
  for (const TargetCase& c : cases) check(c);
}

TEST(TargetRegisters, OfferTheNamesCloseToAPlainNameThatMatchesNothing) {
  const std::vector<TargetCase> cases = {
      {{"UART0.CTLR"}, false, {}, "", "No register matches 'UART0.CTLR'; did you mean UART0.CTRL?"},
      {{"TIMER.INTSTAUS"},
       false,
       {},
       "",
       "No register matches 'TIMER.INTSTAUS'; did you mean TIMER.INTSTATUS?"},
      {{"FIFO.D5"},
       false,
       {},
       "",
       "No register matches 'FIFO.D5'; did you mean FIFO.D0, FIFO.D1 or FIFO.D2?"},
      // In other case, a name that several registers have is none of them.
      {{"ctrl"}, false, {}, "", "No register matches 'ctrl'"},
      // A pattern is not a name: nothing is offered for it, nor is it read in other case.
      {{"^UART0\\.CTLR$"}, false, {}, "", "No register matches '^UART0\\.CTLR$'"},
      {{"^uart0\\.ctrl$"}, false, {}, "", "No register matches '^uart0\\.ctrl$'"},
  };
  for (const TargetCase& c : cases) check(c);
}

}  // namespace
}  // namespace hexlore
