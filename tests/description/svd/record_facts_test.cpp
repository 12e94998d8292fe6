// The facts a check needs, which the SVD reader keeps beside the records when asked: what
// they hold for each record, that the records are the same with them or without, and that a
// merge gives each peripheral its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "description/hwio.hpp"
#include "description/load.hpp"
#include "description/merge.hpp"
#include "description/record_facts.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {
namespace {

// Passed to every parse here that is to carry facts. Descriptions are switched off because none of
// these tests look at them.
constexpr ReadOptions kWithFacts{.descriptions = false, .facts = true};

// Opened in binary so the bytes reach the parser as they are on disk. A file that cannot be opened
// gives an empty string and no error here, so the trouble only shows in what the caller makes of
// the text.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts a comma before each count but the first, so {1, 1} gives "1,1", {2} gives "2" and an empty
// vector gives "".
std::string joined(const std::vector<std::uint32_t>& counts) {
  std::string text;
  for (const std::uint32_t count : counts)
    text += (text.empty() ? "" : ",") + std::to_string(count);
  return text;
}

// The facts, one record a line, leaving out those that say nothing.
std::string facts_listing(const Hwio& hwio) {
  // Dereferenced without a check, so the description must have been read with kWithFacts.
  const RecordFacts& facts = *hwio.facts();
  std::string out;
  for (const Peripheral& p : hwio.peripherals) {
    // Facts are looked up by the address of the record. The loops here must therefore go by
    // reference: a copied record would have another address and find nothing.
    const PeripheralFacts* own = facts.of_peripheral(&p);
    out += std::string(p.name);
    if (own != nullptr && !own->alternate_peripheral.empty()) {
      out += " alternate=" + own->alternate_peripheral;
    }
    // A peripheral may have no entry, and then only its name is printed. Registers and fields
    // below are dereferenced directly, so each of them must have one.
    if (own != nullptr) {
      for (const AddressBlock& block : own->address_blocks) {
        // Both numbers print in decimal, offset first: a block at offset 0 with size 20 becomes
        // "block=0+20".
        out += " block=" + std::to_string(block.offset) + "+" + std::to_string(block.size);
      }
    }
    out += "\n";
    for (const Register& r : p.registers) {
      const RegisterFacts* reg = facts.of_register(&r);
      std::string line;
      if (!reg->alternate_register.empty()) line += " alternate=" + reg->alternate_register;
      if (!reg->alternate_group.empty()) line += " group=" + reg->alternate_group;
      if (!reg->alternate_cluster.empty()) line += " cluster=" + reg->alternate_cluster;
      if (!reg->read_action.empty()) line += " readAction=" + reg->read_action;
      if (!reg->modified_write_values.empty()) line += " modified=" + reg->modified_write_values;
      // The name is written even when the line has no facts, so the listing also pins which
      // records exist and in what order. One space of indent marks a register, two mark a field.
      out += " " + std::string(r.name) + line + "\n";
      for (const Field& f : r.fields) {
        const FieldFacts* field = facts.of_field(&f);
        std::string field_line;
        if (!field->read_action.empty()) field_line += " readAction=" + field->read_action;
        if (!field->modified_write_values.empty()) {
          field_line += " modified=" + field->modified_write_values;
        }
        // Prints the counts one by one, so "lists=2" is a single list counted as 2, while
        // "lists=1,1" is two lists counted as 1 each.
        if (!field->value_lists.empty()) field_line += " lists=" + joined(field->value_lists);
        out += "  " + std::string(f.name) + field_line + "\n";
      }
    }
  }
  return out;
}

TEST(RecordFacts, AreKeptForEachRecordAsTheFileWritesThem) {
  const Result<Hwio> hwio = parse_svd(read_text(HEXLORE_TEST_DATA "/check/clean.svd"), kWithFacts);
  ASSERT_TRUE(hwio) << hwio.error().message();
  // Has to stop the test on failure, since facts_listing dereferences this pointer.
  ASSERT_NE(hwio->facts(), nullptr);
  // The whole listing is compared as one string, so a fact that is missing, added or attached to
  // the wrong record fails the test.
  EXPECT_EQ(facts_listing(*hwio),
            "UART0 block=0+20\n"
            " CTRL\n"
            "  EN\n"
            "  MODE lists=2\n"
            " DATA\n"
            "  RX lists=1,1\n"
            " STATUS readAction=clear\n"
            "  BUSY\n"
            " STATUS_CLEAR alternate=STATUS\n"
            "  BUSY modified=oneToClear\n"
            " MODE_ALT group=ALT\n"
            " TX_FIFO\n"
            " RX_FIFO cluster=TX\n"
            "UART0_ALT alternate=UART0\n"
            " WORD\n"
            // A derived peripheral has its base's address blocks and registers.
            "UART1 block=0+20\n"
            " CTRL\n"
            "  EN\n"
            "  MODE lists=2\n"
            " DATA\n"
            "  RX lists=1,1\n"
            " STATUS readAction=clear\n"
            "  BUSY\n"
            " STATUS_CLEAR alternate=STATUS\n"
            "  BUSY modified=oneToClear\n"
            " MODE_ALT group=ALT\n"
            " TX_FIFO\n"
            " RX_FIFO cluster=TX\n");
}

// The alternate of an element of an array is named as the element's own name is, and one in
// a cluster after the cluster's name, as the records name it.
TEST(RecordFacts, NameTheAlternateOfAnArrayElementByItsIndex) {
  // Both arrays have two elements 4 bytes apart and start at offset 0, so CCB0 overlays CC0 and
  // CCB1 overlays CC1. For index 1 the alternate "CC%s" becomes CC1, and the cluster M makes it
  // M_CC1. The peripheral gives no address block, so its line is the bare name.
  const std::string svd =
      "<?xml version=\"1.0\"?><device><name>D</name><peripherals><peripheral><name>P</name>"
      "<baseAddress>0</baseAddress><registers><cluster><name>M</name>"
      "<addressOffset>0</addressOffset>"
      "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>CC%s</name>"
      "<addressOffset>0</addressOffset></register>"
      "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>CCB%s</name>"
      "<alternateRegister>CC%s</alternateRegister><addressOffset>0</addressOffset></register>"
      "</cluster></registers></peripheral></peripherals></device>";
  const Result<Hwio> hwio = parse_svd(svd, kWithFacts);
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(facts_listing(*hwio),
            "P\n M_CC0\n M_CC1\n M_CCB0 alternate=M_CC0\n M_CCB1 alternate=M_CC1\n");
}

TEST(RecordFacts, AreOnlyReadWhenAskedForAndLeaveTheRecordsAsTheyAre) {
  std::vector<std::filesystem::path> files = {HEXLORE_TEST_DATA "/check/clean.svd",
                                              HEXLORE_TEST_DATA "/svd/timers.svd"};
  const std::filesystem::path vendor = HEXLORE_VENDOR_SVD;
  // The vendor files are optional: without the directory the test still runs on the two files
  // above. Once it exists, all five are expected, as a missing one is not skipped.
  if (std::filesystem::exists(vendor)) {
    for (const char* name :
         {"CMSDK_CM3.svd", "atsamd21j17a.svd", "esp32.svd", "k210.svd", "rp2040.svd"}) {
      files.push_back(vendor / name);
    }
  }
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    // Read once and parsed twice, so the options are the only difference between the two results.
    const std::string document = read_text(file);
    const Result<Hwio> plain = parse_svd(document);
    const Result<Hwio> with_facts = parse_svd(document, kWithFacts);
    ASSERT_TRUE(plain) << plain.error().message();
    ASSERT_TRUE(with_facts) << with_facts.error().message();
    EXPECT_EQ(plain->facts(), nullptr);
    ASSERT_NE(with_facts->facts(), nullptr);
    // Must hold before the loop, which uses one index for both vectors.
    ASSERT_EQ(plain->peripherals.size(), with_facts->peripherals.size());
    for (std::size_t i = 0; i < plain->peripherals.size(); ++i) {
      EXPECT_TRUE(same_records(plain->peripherals[i], with_facts->peripherals[i]))
          << plain->peripherals[i].name;
      for (const Register& reg : with_facts->peripherals[i].registers) {
        // The register has to come from with_facts itself, because the lookup goes by address and
        // an equal register in plain is a different object.
        EXPECT_NE(with_facts->facts()->of_register(&reg), nullptr) << reg.name;
      }
    }
  }
}

TEST(RecordFacts, OfAMergedDescriptionNameTheFileOfEachPeripheral) {
  // One source is SVD and the other JSON, so the merge is tried across both formats. The first
  // member of each pair is the label expected back as the origin, not the full path.
  const std::vector<NamedSource> sources = {
      {"uart.svd", std::filesystem::path(HEXLORE_TEST_DATA "/check/several/uart.svd")},
      {"timer.json", std::filesystem::path(HEXLORE_TEST_DATA "/check/several/timer.json")},
  };
  const Result<Hwio> merged = load_descriptions(sources, nullptr, kWithFacts);
  ASSERT_TRUE(merged) << merged.error().message();
  ASSERT_NE(merged->facts(), nullptr);
  // Copied into strings so the comparison is by content. The order matters too: the origins follow
  // the order of the sources.
  EXPECT_EQ(std::vector<std::string>(merged->facts()->origins().begin(),
                                     merged->facts()->origins().end()),
            (std::vector<std::string>{"uart.svd", "timer.json"}));
  // The address is that of the record inside the merged description, so this checks that the facts
  // can be found from the merged records and not just from those first parsed.
  EXPECT_NE(merged->facts()->of_peripheral(&merged->peripherals[0]), nullptr);
  // Without facts asked for, a merge has none either.
  const Result<Hwio> plain = load_descriptions(sources);
  ASSERT_TRUE(plain) << plain.error().message();
  EXPECT_EQ(plain->facts(), nullptr);
}

}  // namespace
}  // namespace silkmap::parsers
