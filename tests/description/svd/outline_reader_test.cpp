// The outline reader against pugixml: what it reads must give the outline that pugixml's tree
// of the same bytes gives, and what it declines goes to pugixml, which reads it or names
// its fault as before.
#include "description/svd/outline_reader.hpp"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "description/hwio.hpp"
#include "description/svd/dom_outline.hpp"
#include "description/svd/outline.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers::svd {
namespace {

// Comments, processing instructions and the doctype are not among these flags, so pugixml leaves
// them out of its tree. parse_embed_pcdata stores text as the value of its element instead of in a
// child node, and without parse_eol the line ends inside a text stay as they are in the file.
constexpr unsigned kReaderOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_trim_pcdata;

// Every element, indented by its depth: its tag, then its text or its derivedFrom.
std::string listing(const Outline& outline) {
  // Two outlines are compared through this text, so whatever it leaves out, such as the node
  // numbers themselves, may differ without a test noticing.
  std::string out = "root " + std::string(outline.root_name()) + "\n";
  // The ends of the elements that are still open, outermost first. Their count is the depth of the
  // current node.
  std::vector<Node> ends;
  // Nodes are numbered in document order, and past(node) is the first number after everything
  // inside it. An element 3 with past 7 holds the nodes 4 to 6; at node 7 its end is popped.
  // Several elements may end at the same node, hence the inner while.
  for (Node node = outline.root(); node < outline.size(); ++node) {
    while (!ends.empty() && node >= ends.back()) ends.pop_back();
    out += std::string(ends.size(), ' ') + std::string(name_of(outline.tag(node)));
    if (outline.holds_elements(node)) {
      if (outline.derives(node)) out += " from [" + std::string(outline.derived_from(node)) + "]";
      // Pushed after the line's indent is written, so that an element's own line is not indented
      // by itself. An element with nothing inside is popped again at the very next node.
      ends.push_back(outline.past(node));
    } else {
      out += " [" + std::string(outline.text(node)) + "]";
    }
    out += "\n";
  }
  return out;
}

// Any result but Read becomes "declined", a text that from_tree does not return, so a declined
// document cannot pass for an equal outline.
std::string read(std::string_view document, bool descriptions = false, bool facts = false) {
  Outline outline(document);
  const OutlineReading reading = read_outline(document, descriptions, outline, facts);
  if (reading != OutlineReading::Read) return "declined";
  return listing(outline);
}

// The reference side: the same bytes through pugixml's tree, with the same two switches. A parse
// error and a failed outline give different texts, so the tests can tell a refused document from
// one that pugixml reads.
std::string from_tree(std::string_view document, bool descriptions = false, bool facts = false) {
  pugi::xml_document xml;
  if (!xml.load_buffer(document.data(), document.size(), kReaderOptions)) return "refused";
  Outline outline;
  if (!outline_of_tree(xml.document_element(), descriptions, outline, facts)) return "no memory";
  return listing(outline);
}

// A device with one field holding `inside`.
std::string field(std::string_view inside) {
  return "<device><name>D</name><peripherals><peripheral><name>P</name>"
         "<baseAddress>0x1000</baseAddress><registers><register>"
         "<name>R</name><fields><field>" +
         std::string(inside) +
         "</field></fields></register></registers></peripheral>"
         "</peripherals></device>";
}

TEST(OutlineReader, ReadsAsPugixmlDoes) {
  // No expected outlines are written out here: pugixml's result is the measure, also for malformed
  // references such as &bogus; and &#x; and for a derivedFrom given twice. The other documents
  // cover CDATA mixed with text, child elements inside a text, namespace prefixes, a byte order
  // mark and roots that are not a device.
  const std::vector<std::string> documents = {
      field("<name>A&amp;B&lt;C&gt;&quot;&apos;&#x41;&#66;&#x1F600;</name>"),
      field("<name>&am &#x; &#; &#12 &#x4G; &bogus; &#X41; &#x&amp;</name>"),
      field("<name><![CDATA[ &amp; <x> ]]></name><bitRange>  <![CDATA[[3:0]]]></bitRange>"),
      field("<name><![CDATA[]]>later</name><bitOffset>1<![CDATA[2]]></bitOffset>"),
      field("<name><x>skipped</x>N</name><bitOffset>A<x/>B</bitOffset>"),
      field("<name>a<!-- c -->b</name><bitWidth>&#32;4&#x20;</bitWidth>"),
      field("<name> \r\n\t F\r\n2 \n</name><?pi inside?><lsb>0</lsb><?xml version='1'?>"),
      field("<svd:name>P</svd:name><a:b:bitOffset>3</a:b:bitOffset><x:y/>"),
      field("<name>F</name><access>read-only</access><size>8</size><description>d</description>"),
      field("<enumeratedValues derivedFrom = ' X&amp;Y ' derivedFrom=\"second\">"
            "<name>V</name><enumeratedValue a='<>' b=\"'\"><name>ON</name><value>1</value>"
            "<description>on</description><isDefault>true</isDefault></enumeratedValue>"
            "</enumeratedValues>"),
      field("<name derivedFrom='ignored'>F</name ><dim\n>4</dim  ><dimIndex/><dimName>n</dimName>"),
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- before -->\n<?pi x?>"
      "<device schemaVersion=\"1.3\"><name>D</name><vendor><name>not read</name></vendor>"
      "<peripherals><peripheral derivedFrom=\"Q\"/><peripheral><name>Q</name><registers>"
      "<cluster><name>C</name><register><name>R</name></register>"
      "<enumeratedValues><name>E</name></enumeratedValues></cluster></registers>"
      "</peripheral></peripherals></device>\n<!-- after --><?after?>\n",
      "<svd:device xmlns:svd=\"u\"><svd:name>D</svd:name></svd:device>",
      "<device/>",
      "<register><name>not a device</name></register>",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    // Some documents hold description elements, which are kept or dropped by this switch, so both
    // settings must agree with the tree.
    for (const bool descriptions : {false, true}) {
      const std::string outline = read(document, descriptions);
      // A decline would fail the next comparison as well; this check says plainly that it was one.
      EXPECT_NE(outline, "declined");
      EXPECT_EQ(outline, from_tree(document, descriptions));
    }
  }
}

TEST(OutlineReader, KeepsOnlyWhatTheConversionReads) {
  // What is dropped depends on where it stands. The name inside bitOffset goes, as bitOffset is
  // read for its text, and the 1 after it is still found. The name inside range and the usage
  // inside writeConstraint go too, while minimum and maximum stay. The description is dropped
  // because the switch for it is off.
  EXPECT_EQ(read(field("<name>F</name><access>read-only</access><description>d</description>"
                       "<bitOffset><name>inner</name>1</bitOffset>"
                       "<writeConstraint><range><minimum>0</minimum><name>x</name>"
                       "<maximum>3</maximum></range><usage>read</usage></writeConstraint>")),
            "root device\n"
            "device\n"
            " name [D]\n"
            " peripherals\n"
            "  peripheral\n"
            "   name [P]\n"
            "   baseAddress [0x1000]\n"
            "   registers\n"
            "    register\n"
            "     name [R]\n"
            "     fields\n"
            "      field\n"
            "       name [F]\n"
            "       access [read-only]\n"
            "       bitOffset [1]\n"
            "       writeConstraint\n"
            "        range\n"
            "         minimum [0]\n"
            "         maximum [3]\n");
  EXPECT_NE(read(field("<description>d</description>"), true).find("description [d]"),
            std::string::npos);
}

// Alternates and address blocks are read for a check only; both readers of the outline keep
// them then, and leave them out of every other read.
TEST(OutlineReader, KeepsTheFactsOfACheckOnlyWhenAskedFor) {
  // The register's own offset of 9 is there to be dropped: offset is kept inside addressBlock, not
  // wherever the tag appears.
  const std::string document =
      "<device><name>D</name><peripherals><peripheral><name>P</name>"
      "<alternatePeripheral>Q</alternatePeripheral><baseAddress>0</baseAddress>"
      "<addressBlock><offset>0x0</offset><size>0x10</size><usage>registers</usage>"
      "</addressBlock><registers><cluster><name>C</name><alternateCluster>B</alternateCluster>"
      "<register><name>R</name><alternateGroup>G</alternateGroup>"
      "<alternateRegister>S</alternateRegister><offset>9</offset></register></cluster>"
      "</registers></peripheral></peripherals></device>";
  const std::string with_facts =
      "root device\n"
      "device\n"
      " name [D]\n"
      " peripherals\n"
      "  peripheral\n"
      "   name [P]\n"
      "   alternatePeripheral [Q]\n"
      "   baseAddress [0]\n"
      "   addressBlock\n"
      "    offset [0x0]\n"
      "    size [0x10]\n"
      "   registers\n"
      "    cluster\n"
      "     name [C]\n"
      "     alternateCluster [B]\n"
      "     register\n"
      "      name [R]\n"
      "      alternateGroup [G]\n"
      "      alternateRegister [S]\n";
  // The usage of the address block stays out even with the facts asked for.
  EXPECT_EQ(read(document, false, true), with_facts);
  EXPECT_EQ(from_tree(document, false, true), with_facts);
  // Without the facts the address block goes as a whole, its offset and size with it, and no
  // alternate of the peripheral, cluster or register is left.
  for (const std::string& outline : {read(document), from_tree(document)}) {
    EXPECT_EQ(outline,
              "root device\n"
              "device\n"
              " name [D]\n"
              " peripherals\n"
              "  peripheral\n"
              "   name [P]\n"
              "   baseAddress [0]\n"
              "   registers\n"
              "    cluster\n"
              "     name [C]\n"
              "     register\n"
              "      name [R]\n");
  }
}

// Each is declined, and pugixml either reads it or refuses it.
TEST(OutlineReader, DeclinesWhatItLeavesToPugixml) {
  // The flag tells whether pugixml reads the document. It does with a doctype, a second root, text
  // around the root, tag names outside ASCII, a surrogate reference and a NUL after the root. It
  // refuses broken tags and attributes, an unclosed CDATA, a document cut short and one without
  // any element. The text with a NUL in the name is built with its length, 16, since a plain
  // literal would end at the NUL.
  const std::vector<std::pair<std::string, bool>> documents = {
      {"<!DOCTYPE device>" + field("<name>F</name>"), true},
      {field("<name>F</name>") + "<device/>", true},
      {"text" + field("<name>F</name>"), true},
      {field("<name>F</name>") + "text", true},
      {field("<nam\xC3\xA9>F</nam\xC3\xA9>"), true},
      {field("<name>\xF0\x9F\x98\x80&#xD800;</name>"), true},
      {field("<name>F</name>") + std::string(1, '\0') + "junk", true},
      {field(std::string("<name>F\0G</name>", 16)), false},
      {field("<name>F</nam>"), false},
      {field("<name a=1>F</name>"), false},
      {field("<name a='1'b='2'>F</name>"), false},
      {field("<name>F</name><!- x ->"), false},
      {field("<name><![CDATA[F</name>"), false},
      {field("<name>F</name>").substr(0, 60), false},
      {"", false},
      {"<!-- only a comment -->", false},
  };
  for (const auto& [document, read_by_pugixml] : documents) {
    SCOPED_TRACE(document);
    EXPECT_EQ(read(document), "declined");
    const std::string tree = from_tree(document);
    // Just the fact of reading or refusing is compared; the outline is printed on failure to show
    // what pugixml made of the document.
    EXPECT_EQ(tree != "refused", read_by_pugixml) << tree;
  }
}

// A declined document loads through pugixml's tree into the same records as one read
// straight from its bytes.
TEST(OutlineReader, ADeclinedDocumentLoadsTheSameRecords) {
  const std::string plain = field("<name>F</name><bitOffset>2</bitOffset>");
  // Returns the error as text instead of failing, so a load that goes wrong shows its message in
  // the comparison. The strings are built while hwio, which holds the records, is still alive.
  const auto records = [](const std::string& svd) {
    const Result<Hwio> hwio = parse_svd(svd);
    if (!hwio) return "error: " + hwio.error().message();
    const Register& reg = hwio->peripherals[0].registers[0];
    return std::string(hwio->name) + " " + std::string(reg.name) + " " +
           std::string(reg.fields[0].name) + " " + std::to_string(reg.fields[0].mask);
  };
  // A bit offset of 2 with no width gives a field of one bit, mask 1 << 2 = 4. This has to hold
  // before the comparisons below mean anything: if each load failed with the same error, their
  // texts would be equal too.
  ASSERT_EQ(records(plain), "D R F 4");
  EXPECT_EQ(records("<!DOCTYPE device [<!ELEMENT device ANY>]>\n" + plain), records(plain));
  // The second root and the text after it add nothing to the records: the first element is the one
  // converted.
  EXPECT_EQ(records(plain + "<device/>text"), records(plain));
}

}  // namespace
}  // namespace silkmap::parsers::svd
