// The bound on what an SVD file expands to, through the reader: a file past it is refused
// before any record is made, naming the largest element that passes it by itself.
#include "description/svd/expansion.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/hwio.hpp"
#include "description/svd/outline.hpp"
#include "description/svd/outline_reader.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers::svd {
namespace {

// The `peripherals` text goes in as it is, so a case can join several peripherals or pass a
// peripheral array.
std::string device(std::string_view peripherals) {
  return "<device><name>chip</name><peripherals>" + std::string(peripherals) +
         "</peripherals></device>";
}

std::string peripheral(std::string_view name, std::string_view registers) {
  return "<peripheral><name>" + std::string(name) +
         "</name><baseAddress>0</baseAddress><registers>" + std::string(registers) +
         "</registers></peripheral>";
}

// The dim goes in before `inside`, and no dimIncrement is written unless `inside` brings one. The
// name may lack a placeholder, as CH does below.
std::string array(std::string_view tag, std::string_view name, std::uint64_t dim,
                  std::string_view inside = "") {
  return "<" + std::string(tag) + "><name>" + std::string(name) + "</name><dim>" +
         std::to_string(dim) + "</dim>" + std::string(inside) + "</" + std::string(tag) + ">";
}

// Clusters L0 to L`levels`, each but the first holding two copies of the one before: L`k`
// expands to 2^k registers in a file that grows by a line a level.
std::string doubling(int levels) {
  // L0 is the one level that holds a register itself. L1 then expands to 2 registers, L2 to 4 and
  // L30 to 1,073,741,824, so a count that visited each copy would take that many steps.
  std::string members = "<cluster><name>L0</name><register><name>R</name></register></cluster>";
  for (int k = 1; k <= levels; ++k) {
    const std::string before = "L" + std::to_string(k - 1);
    // Both copies take their content through derivedFrom and bring just a name of their own, so
    // the text of a level stays the same size whatever it expands to.
    members += "<cluster><name>L" + std::to_string(k) + "</name><cluster derivedFrom=\"" + before +
               "\"><name>A</name></cluster><cluster derivedFrom=\"" + before +
               "\"><name>B</name></cluster></cluster>";
  }
  return device(peripheral("P", members));
}

// A file that loads gives "loaded", which equals none of the expected messages, so a bound that
// does not hold shows as a plain mismatch.
std::string error_of(const std::string& svd) {
  const Result<Hwio> hwio = parse_svd(svd);
  return hwio ? "loaded" : hwio.error().message();
}

std::string values(int count) {
  std::string out = "<enumeratedValues>";
  for (int i = 0; i < count; ++i) {
    out += "<enumeratedValue><name>V" + std::to_string(i) + "</name><value>" + std::to_string(i) +
           "</value></enumeratedValue>";
  }
  return out + "</enumeratedValues>";
}

TEST(SvdExpansion, AFilePastTheBoundIsRefusedNamingTheElement) {
  const std::string register_4096 = array("register", "R%s", 4096);
  const std::string cluster_4096 = array("cluster", "D%s", 4096, register_4096);
  // 4096 registers of 4097 fields are 16,781,312 fields, past the bound of 4096 x 4096 =
  // 16,777,216. The dimIncrement of 0 leaves each copy on bit 0, so the length of the array moves
  // no field up the register.
  const std::string field_4097 =
      array("field", "F%s", 4097, "<bitOffset>0</bitOffset><dimIncrement>0</dimIncrement>");
  // 4096 registers of 64 fields are 262,144 fields, well inside the field bound. Times 65 values
  // they are 17,039,360 values, so it is the values that get the file refused.
  const std::string field_64 = array(
      "field", "F%s", 64, "<bitOffset>0</bitOffset><dimIncrement>0</dimIncrement>" + values(65));
  // 2049 x 1024 = 2,098,176 registers, just over half the bound. One such array fits. Two in
  // separate peripherals make 4,196,352, and as neither passes the bound alone, the message names
  // the device.
  const std::string half = array("cluster", "C%s", 2049, array("register", "R%s", 1024));
  std::string six_deep = "<register><name>R</name></register>";
  // Each turn wraps the one before, so C5 ends up outermost and the count is 4096^6 = 2^72. That
  // does not fit 64 bits: a wrapped product would be 0 and look as if it were within the bound, so
  // the message must say "more than" the largest 64-bit value.
  for (int i = 0; i < 6; ++i) six_deep = array("cluster", "C" + std::to_string(i), 4096, six_deep);
  // Messages are compared whole, path and numbers included. In the doubling case L22 holds exactly
  // the 4,194,304 registers allowed, and L23 is the first cluster past them. The two cases with
  // long names stay within the register bound: 4,194,304 registers at 69 bytes of names each make
  // 289,406,976, and 2048 x 1024 = 2,097,152 registers at 213 bytes, cluster and register names
  // together, make 446,693,376. In the last case D derives from the cluster that holds it, so
  // there is no finite count to report.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {device(peripheral("UART0", array("cluster", "CH", 4096, cluster_4096))),
       "UART0.CH expands to 68,719,476,736 registers, more than the 4,194,304 a description may "
       "hold"},
      {doubling(30),
       "P.L23 expands to 8,388,608 registers, more than the 4,194,304 a description may hold"},
      {device(
           peripheral("P", array("register", "R%s", 4096, "<fields>" + field_4097 + "</fields>"))),
       "P.R%s expands to 16,781,312 fields, more than the 16,777,216 a description may hold"},
      {device(peripheral("P", array("register", "R%s", 4096, "<fields>" + field_64 + "</fields>"))),
       "P.R%s expands to 17,039,360 enumerated values, more than the 16,777,216 a description "
       "may hold"},
      {device(peripheral("A", half) + peripheral("B", half)),
       "the device expands to 4,196,352 registers, more than the 4,194,304 a description may "
       "hold"},
      {device(array("peripheral", "P%s", 4194305, "<baseAddress>0</baseAddress>")),
       "the device expands to 4,194,305 peripherals, more than the 4,194,304 a description may "
       "hold"},
      {device(array("peripheral", "P%s", 2048,
                    "<baseAddress>0</baseAddress><registers>" + array("register", "R%s", 2049) +
                        "</registers>")),
       "P%s expands to 4,196,352 registers, more than the 4,194,304 a description may hold"},
      {device(peripheral("P", six_deep)),
       "P.C5 expands to more than 18,446,744,073,709,551,615 registers, more than the 4,194,304 "
       "a description may hold"},
      {device(peripheral("P",
                         array("cluster", "C", 1ull << 40, "<register><name>R</name></register>"))),
       "P.C expands to 1,099,511,627,776 registers, more than the 4,194,304 a description may "
       "hold"},
      {device(peripheral("P", array("register", std::string(60, 'N') + "%s", 4194304))),
       "P." + std::string(60, 'N') +
           "%s expands to 289,406,976 bytes of names, more than the 268,435,456 a description "
           "may hold"},
      {device(peripheral("P", array("cluster", std::string(100, 'C') + "%s", 2048,
                                    array("register", std::string(100, 'R') + "%s", 1024)))),
       "P." + std::string(100, 'C') +
           "%s expands to 446,693,376 bytes of names, more than the 268,435,456 a description "
           "may hold"},
      {device(peripheral("P", R"(<cluster><name>C</name><register><name>R</name></register>
                                   <cluster derivedFrom="C"><name>D</name></cluster></cluster>)")),
       "cluster P.C.D contains itself through derivedFrom"},
  };
  for (const auto& [svd, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(error_of(svd), message);
  }
}

// The bounds themselves, on the count alone: making four million records is the reader's
// benchmark, not a test's.
TEST(SvdExpansion, EachBoundIsTheMostAllowed) {
  // Outline, tree and expansion are each built on the one before, so they are declared in this
  // order and all live until check() returns. A true result means that the file is within the
  // bounds.
  const auto passes = [](const std::string& svd) {
    Outline outline(svd);
    EXPECT_EQ(read_outline(svd, false, outline), OutlineReading::Read);
    Tree tree(outline);
    Expansion expansion(tree);
    return expansion.check();
  };
  // With 4096 fields a register, kMaxFields / 4096 registers reach the field bound exactly, and
  // one register more is 4096 fields too many.
  const std::string field =
      "<fields>" + array("field", "F%s", 4096, "<bitOffset>0</bitOffset>") + "</fields>";
  // At 0 the count equals the bound and must pass, at 1 it must not, so a comparison that is off
  // by one fails in one of the two rounds.
  for (const std::uint64_t more : {0, 1}) {
    SCOPED_TRACE(more);
    EXPECT_EQ(passes(device(peripheral("P", array("register", "R%s", kMaxRegisters + more)))),
              more == 0);
    EXPECT_EQ(passes(device(array("peripheral", "P%s", kMaxPeripherals + more,
                                  "<baseAddress>0</baseAddress>"))),
              more == 0);
    EXPECT_EQ(
        passes(device(peripheral("P", array("register", "R%s", kMaxFields / 4096 + more, field)))),
        more == 0);
  }
  // Fields are named once wherever their register repeats: 4096 copies of 4096 long names
  // are 4 MB of names, not 17 GB.
  const std::string long_fields =
      "<fields>" + array("field", std::string(1000, 'F') + "%s", 4096, "<bitOffset>0</bitOffset>") +
      "</fields>";
  EXPECT_TRUE(passes(device(peripheral("P", array("register", "R%s", 4096, long_fields)))));
}

// An array whose elements hold no register makes no record however long it is, and its
// first element is still read for its faults.
TEST(SvdExpansion, ArraysOfNothingCostNothing) {
  // The elements hold a cluster D with no register in it. With 2^40 of them, a reader that stepped
  // through the array would not end in any useful time.
  const std::string empty =
      array("cluster", "C%s", 1ull << 40, "<cluster><name>D</name></cluster>");
  const Result<Hwio> hwio =
      parse_svd(device(peripheral("P", empty + "<register><name>R</name></register>")));
  ASSERT_TRUE(hwio) << hwio.error().message();
  ASSERT_EQ(hwio->peripherals[0].registers.size(), 1u);
  EXPECT_EQ(hwio->peripherals[0].registers[0].name, "R");

  // The fault in D is reported although the array yields no register. The path shows the array's
  // name as written, C%s, not the name of one element such as C0.
  EXPECT_EQ(error_of(device(peripheral(
                "P", array("cluster", "C%s", 1ull << 40,
                           "<cluster><name>D</name><addressOffset>x</addressOffset></cluster>")))),
            "addressOffset of cluster P.C%s.D is not a number: `x`");
}

}  // namespace
}  // namespace silkmap::parsers::svd
