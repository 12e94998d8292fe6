/*
 * Checks merge_descriptions, same_records and load_descriptions on small chips built in memory.
 * OnePeripheral and chip write JSON text, parsed turns it into an Hwio, and part pairs that with
 * an origin and a rule for name clashes before merged hands the lot to the merge in argument
 * order. Results are mostly compared through names_of, which flattens peripherals and registers
 * into strings, while debug_records_of catches what the merge logs about peripherals it drops. The
 * SameRecords test skips the readers and builds its records by hand, and the LoadDescriptions
 * tests start one step earlier, from unparsed documents.
 */
#include "description/merge.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/diagnostics/log.hpp"
#include "description/json/reader.hpp"
#include "description/load.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {
namespace {

// One peripheral of one register of one field of one value, each record open to change.
struct OnePeripheral {
  // The defaults matter to the tests: two untouched objects give the same text, so a test that
  // wants a different peripheral changes just the member it is about.
  std::string name = "UART0";
  Word base = 0x40001000;
  std::string reg = "CTRL";
  Word offset = 0;
  // Width, reset and applied are text because json() pastes them in without quotes. They must
  // therefore be valid JSON by themselves, such as 32 or false.
  std::string width = "32";
  std::string reset = "0";
  std::string perm = "ReadWrite";
  std::string field = "EN";
  Word mask = 1;
  std::string value_name = "ON";
  Word value = 1;
  std::string applied = "false";
  std::string more_registers;  // after CTRL, each with its comma before it

  // The register's address is not a member of its own but base plus offset, so changing either one
  // moves it: offset 4 on the default base gives 0x40001004, written in decimal as 1073745924. The
  // bracket run before more_registers closes the value, the value list, the field, the field list
  // and the register, which leaves the register list open for further entries.
  std::string json() const {
    const std::string at = std::to_string(base + offset);
    return R"({"name":")" + name + R"(","addr":)" + std::to_string(base) +
           R"(,"registers":[{"name":")" + reg + R"(","addr":)" + at + R"(,"offset":)" +
           std::to_string(offset) + R"(,"width":)" + width + R"(,"reset_value":)" + reset +
           R"(,"perm":")" + perm + R"(","fields":[{"name":")" + field + R"(","mask":)" +
           std::to_string(mask) + R"(,"values":[[")" + value_name + R"(",)" +
           std::to_string(value) + "," + applied + "]]}]}" + more_registers + "]}";
  }
};

// The comma goes before each entry but the first, so an empty vector gives a valid empty list.
std::string chip(const std::string& name, const std::vector<std::string>& peripherals) {
  std::string list;
  for (const std::string& peripheral : peripherals) {
    list += (list.empty() ? "" : ",") + peripheral;
  }
  return R"({"name":")" + name + R"(","peripherals":[)" + list + "]}";
}

// A value-returning function cannot use ASSERT_TRUE, so a document that fails to parse is reported
// by EXPECT_TRUE and an empty Hwio stands in, which lets the test go on without reading a value
// that is not there.
Hwio parsed(const std::string& document) {
  Result<Hwio> hwio = parse_json(document);
  EXPECT_TRUE(hwio) << hwio.error().message();
  return hwio ? *std::move(hwio) : Hwio();
}

// The origin is only a label here: the document is read as JSON whatever its ending, and the label
// turns up again in the errors and debug records of the merge.
DescriptionPart part(std::string origin, const std::string& document,
                     NameClash on_clash = NameClash::Refused) {
  return {std::move(origin), parsed(document), on_clash};
}

template <class... Parts>
Result<Hwio> merged(Parts&&... parts) {
  // Filled by push_back rather than from an initializer list, whose elements are const and could
  // only be copied. The fold runs left to right, so the parts keep the order of the arguments, on
  // which the name of the result and the handling of clashes depend.
  std::vector<DescriptionPart> list;
  (list.push_back(std::forward<Parts>(parts)), ...);
  return merge_descriptions(std::move(list));
}

// One string per peripheral, its name followed by its registers' names, as in "GPIO CTRL OUT".
// Comparing the list checks order, count and grouping at once.
std::vector<std::string> names_of(const Hwio& hwio) {
  std::vector<std::string> names;
  for (const Peripheral& peripheral : hwio.peripherals) {
    std::string name(peripheral.name);
    for (const Register& reg : peripheral.registers) name += " " + std::string(reg.name);
    names.push_back(name);
  }
  return names;
}

// The debug records written while `body` runs.
std::vector<std::string> debug_records_of(const std::function<void()>& body) {
  // Static so that the lambda below can reach it without a capture. It outlives the call, hence
  // the clear before each use, and calls must not be nested, as an inner one would wipe the
  // records of the outer.
  static std::vector<std::string> records;
  records.clear();
  const hexlore::log::State saved = hexlore::log::state;
  hexlore::log::install(hexlore::log::Level::Debug, [](hexlore::log::Level, std::string_view text) {
    records.emplace_back(text);
  });
  body();
  // Puts back the logger that was there before, so later tests do not write into records. An
  // ASSERT that fails inside body returns from body alone, so this line is still reached.
  hexlore::log::state = saved;
  return records;
}

OnePeripheral named(std::string name, Word base) {
  OnePeripheral peripheral;
  peripheral.name = std::move(name);
  peripheral.base = base;
  return peripheral;
}

TEST(MergeDescriptions, HoldsThePeripheralsOfAllInOrderUnderTheFirstName) {
  OnePeripheral gpio = named("GPIO", 0x50000000);
  // The address is written out by hand and has to agree with the base: 1342177284 is 0x50000000
  // plus the offset 4.
  gpio.more_registers = R"(,{"name":"OUT","addr":1342177284,"offset":4,"width":32,)"
                        R"("reset_value":0,"perm":"Write","fields":[]})";
  Result<Hwio> hwio = merged(part("a.json", chip("board", {named("UART0", 0x40001000).json()})),
                             part("b.json", chip("extra", {gpio.json()})),
                             part("c.json", chip("more", {named("SPI", 0x60000000).json()})));
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(hwio->name, "board");
  EXPECT_EQ(names_of(*hwio), (std::vector<std::string>{"UART0 CTRL", "GPIO CTRL OUT", "SPI CTRL"}));
  EXPECT_EQ(hwio->peripherals[1].registers[1].addr, 0x50000004u);
  // None of the three JSON parts brings description texts, so the merged result has no table of
  // them, not an empty one.
  EXPECT_EQ(hwio->descriptions(), nullptr);
}

TEST(MergeDescriptions, OnePartIsHandedBackWithoutACopy) {
  Hwio alone = parsed(chip("board", {OnePeripheral().json()}));
  // Taken before the move, so that finding the same address in the result proves the records were
  // handed over and not rebuilt.
  const Peripheral* records = alone.peripherals.data();
  std::vector<DescriptionPart> parts;
  parts.push_back({"a.json", std::move(alone), NameClash::Refused});
  Result<Hwio> hwio = merge_descriptions(std::move(parts));
  ASSERT_TRUE(hwio);
  EXPECT_EQ(hwio->peripherals.data(), records);
}

// The records stay those of the parts, which the merged description keeps alive: every name
// and list still reads right once the parts are gone and the merged one has moved.
TEST(MergeDescriptions, OutlivesThePartsItWasMadeOfAndMoves) {
  // Declared outside the block so that it is read after the Result and the parts are destroyed.
  // Names or lists still pointing into a part that was freed would show up in the checks below,
  // which go down to the value inside a field.
  Hwio moved;
  {
    Result<Hwio> hwio = merged(part("a.json", chip("board", {named("UART0", 1).json()})),
                               part("b.json", chip("extra", {named("GPIO", 2).json()})));
    ASSERT_TRUE(hwio);
    moved = *std::move(hwio);
  }
  EXPECT_EQ(moved.name, "board");
  EXPECT_EQ(names_of(moved), (std::vector<std::string>{"UART0 CTRL", "GPIO CTRL"}));
  EXPECT_EQ(moved.peripherals[1].registers[0].fields[0].values[0].name, "ON");
}

TEST(MergeDescriptions, KeepsEveryRegisterAtAnAddressThatTwoPartsShare) {
  // Shares the base address of UART0 but not its name. Clashes are judged by name, so two
  // peripherals at one address are no error even under NameClash::Refused.
  OnePeripheral alias = named("UART0_ALIAS", 0x40001000);
  alias.reg = "MODE";
  Result<Hwio> hwio = merged(part("a.json", chip("board", {OnePeripheral().json()})),
                             part("b.json", chip("extra", {alias.json()})));
  ASSERT_TRUE(hwio);
  ASSERT_EQ(hwio->peripherals.size(), 2u);
  EXPECT_EQ(hwio->peripherals[0].registers[0].addr, 0x40001000u);
  EXPECT_EQ(hwio->peripherals[1].registers[0].addr, 0x40001000u);
  EXPECT_EQ(hwio->peripherals[1].registers[0].name, "MODE");
}

TEST(MergeDescriptions, APeripheralTwoPartsHaveAlikeIsKeptOnceAndTheDebugLogSaysSo) {
  std::vector<std::string> records = debug_records_of([] {
    // The parts use NameClash::Refused, yet an identical peripheral is no clash. The repeated
    // UART0 comes second in b.json, which shows that dropping it leaves its neighbour GPIO in
    // place.
    Result<Hwio> hwio =
        merged(part("a.json", chip("board", {OnePeripheral().json()})),
               part("b.json", chip("extra", {named("GPIO", 2).json(), OnePeripheral().json()})));
    ASSERT_TRUE(hwio) << hwio.error().message();
    EXPECT_EQ(names_of(*hwio), (std::vector<std::string>{"UART0 CTRL", "GPIO CTRL"}));
  });
  EXPECT_EQ(records,
            (std::vector<std::string>{"Peripheral UART0 of b.json is the one of a.json again: "
                                      "kept once"}));
}

// Every record of a peripheral counts: one change anywhere makes it another peripheral.
TEST(MergeDescriptions, APeripheralNameThatTwoPartsUseForDifferentOnesIsAnError) {
  // Each entry names a change and applies it to a fresh default peripheral. The address and offset
  // changes also move the register's address, since json() derives it from both.
  const std::vector<std::pair<std::string, std::function<void(OnePeripheral&)>>> changes = {
      {"address", [](OnePeripheral& p) { p.base += 0x100; }},
      {"register name", [](OnePeripheral& p) { p.reg = "CTRL2"; }},
      {"register offset", [](OnePeripheral& p) { p.offset = 4; }},
      {"width", [](OnePeripheral& p) { p.width = "16"; }},
      {"reset value", [](OnePeripheral& p) { p.reset = "5"; }},
      {"access", [](OnePeripheral& p) { p.perm = "Read"; }},
      {"field name", [](OnePeripheral& p) { p.field = "ENABLE"; }},
      {"field mask", [](OnePeripheral& p) { p.mask = 3; }},
      {"value name", [](OnePeripheral& p) { p.value_name = "OFF"; }},
      {"value", [](OnePeripheral& p) { p.value = 0; }},
      {"applied", [](OnePeripheral& p) { p.applied = "true"; }},
      {"a register more",
       [](OnePeripheral& p) {
         p.more_registers = R"(,{"name":"X","addr":1073745924,"offset":4,"width":32,)"
                            R"("reset_value":0,"perm":"Read","fields":[]})";
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    OnePeripheral other;
    change(other);
    Result<Hwio> hwio = merged(part("first.json", chip("board", {OnePeripheral().json()})),
                               part("second.svd", chip("extra", {other.json()})));
    ASSERT_FALSE(hwio);
    EXPECT_EQ(hwio.error().message(),
              "first.json and second.svd both describe a peripheral named UART0, differently");
  }
}

// A part that completes the others leaves out what they describe themselves, alike or not.
TEST(MergeDescriptions, APartThatGivesWayLeavesOutThePeripheralsOfNamesTakenBefore) {
  // The two SCBs differ in their register and the repeated UART0 is identical, so both ways a name
  // can be taken are covered. With GivesWay both are left out with the same wording, in the order
  // of the part they came from, and neither is reported as kept once.
  OnePeripheral own_scb = named("SCB", 0xE000ED00);
  own_scb.reg = "DEVICE_OWN";
  OnePeripheral core_scb = named("SCB", 0xE000ED00);
  core_scb.reg = "CPUID";
  std::vector<std::string> records = debug_records_of([&] {
    Result<Hwio> hwio = merged(
        part("chip.json", chip("board", {OnePeripheral().json(), own_scb.json()})),
        part("--core armv7m",
             chip("core",
                  {named("NVIC", 0xE000E100).json(), core_scb.json(), OnePeripheral().json()}),
             NameClash::GivesWay));
    ASSERT_TRUE(hwio) << hwio.error().message();
    EXPECT_EQ(names_of(*hwio),
              (std::vector<std::string>{"UART0 CTRL", "SCB DEVICE_OWN", "NVIC CTRL"}));
  });
  EXPECT_EQ(records, (std::vector<std::string>{
                         "Peripheral SCB of --core armv7m left out: chip.json describes its own",
                         "Peripheral UART0 of --core armv7m left out: chip.json describes its own",
                     }));
}

// A name that one file gives two peripherals is the file's own affair, read as before.
TEST(MergeDescriptions, TwoPeripheralsOfANameInOnePartAreBothKept) {
  // Differs from the first UART0 in its base, so it would be refused if it came from another part.
  // Within one part both stay, which means names are compared across parts and not inside one.
  OnePeripheral again = named("UART0", 0x40002000);
  Result<Hwio> hwio = merged(part("a.json", chip("board", {OnePeripheral().json(), again.json()})),
                             part("b.json", chip("extra", {named("GPIO", 2).json()})));
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(names_of(*hwio), (std::vector<std::string>{"UART0 CTRL", "UART0 CTRL", "GPIO CTRL"}));
}

// The text goes into both descriptions with a different ending, " block" for the peripheral and "
// register" for its register R, so a lookup that mixes up the two is noticed.
std::string described_svd(const std::string& peripheral, const std::string& text) {
  return "<device><name>" + peripheral + "-chip</name><peripherals><peripheral><name>" +
         peripheral + "</name><description>" + text + " block</description>" +
         "<baseAddress>0x1000</baseAddress><registers><register><name>R</name>" + "<description>" +
         text + " register</description><addressOffset>0</addressOffset>" +
         "<size>32</size></register></registers></peripheral></peripherals></device>";
}

TEST(MergeDescriptions, TheDescriptionsOfEveryPartGoWithTheirRecords) {
  const ReadOptions described{true};
  std::vector<DescriptionPart> parts;
  // A part without texts comes first, so the records of the described parts do not start at the
  // front of the merged list.
  parts.push_back({"a.json", parsed(chip("board", {OnePeripheral().json()})), NameClash::Refused});
  for (const auto& [name, text] : {std::pair{"TIMER", "Counting"}, std::pair{"WDT", "Watchdog"}}) {
    Result<Hwio> svd = parse_svd(described_svd(name, text), described);
    ASSERT_TRUE(svd) << svd.error().message();
    parts.push_back({name, *std::move(svd), NameClash::Refused});
  }
  Result<Hwio> hwio = merge_descriptions(std::move(parts));
  ASSERT_TRUE(hwio) << hwio.error().message();
  ASSERT_NE(hwio->descriptions(), nullptr);
  ASSERT_EQ(hwio->peripherals.size(), 3u);
  // Texts are looked up by the address of a record, so the questions are asked with records of the
  // merged description. The JSON peripheral has no text and gives an empty string rather than an
  // error.
  const Descriptions& texts = *hwio->descriptions();
  EXPECT_EQ(texts.of(&hwio->peripherals[0]), "");
  EXPECT_EQ(texts.of(&hwio->peripherals[1]), "Counting block");
  EXPECT_EQ(texts.of(&hwio->peripherals[1].registers[0]), "Counting register");
  EXPECT_EQ(texts.of(&hwio->peripherals[2]), "Watchdog block");
  EXPECT_EQ(texts.of(&hwio->peripherals[2].registers[0]), "Watchdog register");
}

TEST(SameRecords, TellsEveryRecordOfTheSvdReaderApart) {
  // The spans below own nothing: base points to reg, reg to field and field to value, so all of
  // these locals must live until the last comparison.
  const FieldValue value{"ON", 1, false};
  const Field field{"EN", 1, std::span<const FieldValue>(&value, 1)};
  const Register reg{.name = "CTRL",
                     .addr = 0x1000,
                     .width = 32,
                     .perm = RegisterPerm::ReadWrite,
                     .fields = std::span<const Field>(&field, 1),
                     .access = Access::ReadWrite};
  const Peripheral base{"P", 0x1000, std::span<const Register>(&reg, 1)};
  EXPECT_TRUE(same_records(base, base));

  // Each variant is a copy of reg with one property changed, and shares the rest, so a comparison
  // that finds no difference points at the one property that was overlooked.
  Register cleared_on_read = reg;
  cleared_on_read.read_action = ReadAction::Clear;
  Register one_to_clear = reg;
  one_to_clear.write_one_acts = 1;
  Register write_once = reg;
  write_once.access = Access::WriteOnce;
  Field read_only = field;
  read_only.access = Access::ReadOnly;
  Register read_only_field = reg;
  read_only_field.fields = std::span<const Field>(&read_only, 1);
  Field ranged = field;
  // A field of mask 1 can hold just 0 and 1, so this range rules out nothing, and it still makes
  // the records different.
  ranged.write_constraint = {WriteConstraint::Kind::Range, 0, 1};
  Register ranged_field = reg;
  ranged_field.fields = std::span<const Field>(&ranged, 1);
  for (const Register* other :
       {&cleared_on_read, &one_to_clear, &write_once, &read_only_field, &ranged_field}) {
    const Peripheral changed{"P", 0x1000, std::span<const Register>(other, 1)};
    EXPECT_FALSE(same_records(base, changed));
  }
  const Peripheral renamed{"Q", 0x1000, base.registers};
  EXPECT_FALSE(same_records(base, renamed));

  // A field that states its register's access is the one that inherits it; a JSON twin,
  // which states no access, is the same as either.
  Field stated = field;
  stated.access = Access::ReadWrite;
  Register stating = reg;
  stating.fields = std::span<const Field>(&stated, 1);
  Register json_twin = reg;
  json_twin.access = Access::Unstated;
  for (const Register* same : {&stating, &json_twin}) {
    const Peripheral twin{"P", 0x1000, std::span<const Register>(same, 1)};
    EXPECT_TRUE(same_records(base, twin));
  }
  // Being the same does not carry over from one pair to the next. The JSON twin matches base and
  // also matches the register with a read-only field, although those two differ from each other,
  // because an unstated access matches whatever the other side states.
  const Peripheral json_peripheral{"P", 0x1000, std::span<const Register>(&json_twin, 1)};
  const Peripheral read_only_peripheral{"P", 0x1000,
                                        std::span<const Register>(&read_only_field, 1)};
  EXPECT_TRUE(same_records(json_peripheral, read_only_peripheral));
}

class LoadDescriptions : public ::testing::Test {
 protected:
  // The document is taken as a view, so the tests keep its text in locals or literals that last
  // until load_descriptions has returned.
  static NamedSource in_memory(std::string origin, std::string_view document,
                               NameClash on_clash = NameClash::Refused) {
    return {std::move(origin), InMemory{document}, on_clash};
  }
};

TEST_F(LoadDescriptions, OneSourceFailsWithItsErrorAsItIs) {
  const std::string broken = "{";
  const NamedSource sources[] = {in_memory("a.json", broken)};
  Result<Hwio> hwio = load_descriptions(sources);
  ASSERT_FALSE(hwio);
  // The expected text comes from the parser itself, so the test checks that no origin is put in
  // front without fixing the parser's wording.
  EXPECT_EQ(hwio.error().message(), parse_json(broken).error().message());
}

TEST_F(LoadDescriptions, OfSeveralTheOneThatFailsIsNamed) {
  const std::string good = chip("board", {OnePeripheral().json()});
  // The good source comes first, so the prefix must name the source that failed and not simply the
  // first one.
  const NamedSource sources[] = {in_memory("a.json", good), in_memory("b.json", "{")};
  Result<Hwio> hwio = load_descriptions(sources);
  ASSERT_FALSE(hwio);
  EXPECT_EQ(hwio.error().message(), "b.json: " + parse_json("{").error().message());
}

TEST_F(LoadDescriptions, ReadsEachKindAndMergesThemInOrder) {
  const std::string json = chip("board", {OnePeripheral().json()});
  const std::string svd = described_svd("TIMER", "Counting");
  // UART0 is already described by a.json and gives way, while NVIC is new and is added after the
  // peripherals of the earlier sources.
  const std::string core = chip("core", {OnePeripheral().json(), named("NVIC", 7).json()});
  const NamedSource sources[] = {in_memory("a.json", json), in_memory("b.svd", svd),
                                 in_memory("--core x", core, NameClash::GivesWay)};
  Result<Hwio> hwio = load_descriptions(sources);
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(hwio->name, "board");
  EXPECT_EQ(names_of(*hwio), (std::vector<std::string>{"UART0 CTRL", "TIMER R", "NVIC CTRL"}));
}

}  // namespace
}  // namespace silkmap::parsers
