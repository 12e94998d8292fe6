// The list of findings: made in any order by the families of checks, given back in the order
// of the description, record by record and within one record as they were made, each with
// the path of its record, after its file's name when the description has several.
#include "decode/check/finding_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/load.hpp"

namespace hexlore {
namespace {

constexpr std::string_view kTwoPeripherals = R"({"name": "chip", "peripherals": [
  {"name": "A", "addr": 0, "registers": [
    {"name": "R0", "addr": 0, "offset": 0, "width": 32, "reset_value": 0, "perm": "ReadWrite",
     "fields": [{"name": "F", "mask": 1, "values": []}]},
    {"name": "R1", "addr": 4, "offset": 4, "width": 32, "reset_value": 0, "perm": "ReadWrite",
     "fields": []}]},
  {"name": "B", "addr": 16, "registers": []}]})";

std::vector<std::string> lines(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& finding : findings) {
    out.push_back(std::string(finding.code) + " " + finding.path + " " + finding.message);
  }
  return out;
}

TEST(FindingList, GivesTheFindingsBackInTheOrderOfTheDescription) {
  auto hwio = silkmap::parsers::parse_description(kTwoPeripherals);
  ASSERT_TRUE(hwio) << hwio.error().message();
  FindingList findings(*hwio);
  findings.add(Place{1, 0, 0}, Severity::Note, "N1", "b");
  findings.add(Place{0, 2, 0}, Severity::Note, "N2", "first of R1");
  findings.add(Place{0, 1, 1}, Severity::Note, "N3", "f");
  findings.add(Place{0, 2, 0}, Severity::Note, "N4", "second of R1");
  findings.add(Place{0, 0, 0}, Severity::Note, "N5", "a");
  findings.add(Place{0, 1, 0}, Severity::Note, "N6", "r0");
  EXPECT_EQ(lines(std::move(findings).in_description_order()),
            (std::vector<std::string>{"N5 A a", "N6 A.R0 r0", "N3 A.R0.F f", "N2 A.R1 first of R1",
                                      "N4 A.R1 second of R1", "N1 B b"}));
}

TEST(FindingList, PutsTheFileOfEachPeripheralBeforeItsPath) {
  auto hwio = silkmap::parsers::parse_description(kTwoPeripherals);
  ASSERT_TRUE(hwio) << hwio.error().message();
  const FindingList findings(*hwio, {"a.json:", "b.svd:"});
  EXPECT_EQ(findings.path_of(Place{0, 1, 1}), "a.json:A.R0.F");
  EXPECT_EQ(findings.path_of(Place{1, 0, 0}), "b.svd:B");
}

}  // namespace
}  // namespace hexlore
