// The checks of a description on the shapes that the description files of the suite do not
// have: records without a name, and many records over one another.
#include "decode/check/checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "decode/check/finding_list.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

std::vector<std::string> lines(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& finding : findings) {
    out.push_back(std::string(finding.code) + " " + finding.path + ": " + finding.message);
  }
  return out;
}

std::vector<Finding> findings_of(std::string_view document) {
  const auto hwio = silkmap::parsers::parse_description(document, {false, true});
  EXPECT_TRUE(hwio) << hwio.error().message();
  if (!hwio) return {};
  return check_description(*hwio);
}

// A record without a name is still to be found from its finding: its place in the path and
// in the message is not left empty.
TEST(Checks, NameARecordWithoutANameInPathsAndMessages) {
  constexpr std::string_view kUnnamed = R"({"name": "chip", "peripherals": [
    {"name": "", "addr": 0, "registers": [
      {"name": "", "addr": 0, "offset": 0, "width": 8, "reset_value": 512, "perm": "ReadWrite",
       "fields": [{"name": "", "mask": 1, "values": [["", 3, false], ["", 3, false]]},
                  {"name": "", "mask": 1, "values": []}]},
      {"name": "R", "addr": 0, "offset": 0, "width": 8, "reset_value": 0, "perm": "ReadWrite",
       "fields": []}]}]})";
  EXPECT_EQ(lines(findings_of(kUnnamed)),
            (std::vector<std::string>{
                "N601 \"\": the name is not a C identifier",
                "W401 \"\".\"\": reset value 0x00000200 has bits past the register's 8 bits",
                "N601 \"\".\"\": the name is not a C identifier",
                "W103 \"\".\"\".\"\": enumerated value 3 (\"\") does not fit the field's 1 bit",
                "W103 \"\".\"\".\"\": enumerated value 3 (\"\") does not fit the field's 1 bit",
                "W104 \"\".\"\".\"\": enumerated values \"\" and \"\" are both 3",
                "W105 \"\".\"\".\"\": two enumerated values are named \"\"",
                "N601 \"\".\"\".\"\": the name is not a C identifier",
                "N601 \"\".\"\".\"\": enumerated value name \"\" is not a C identifier",
                "N601 \"\".\"\".\"\": enumerated value name \"\" is not a C identifier",
                "E101 \"\".\"\".\"\": shares bit 0 with field \"\"",
                "N601 \"\".\"\".\"\": the name is not a C identifier",
                "W603 \"\".\"\".\"\": a second field of this name in register \"\"",
                "E301 \"\".R: overlaps register \"\" at 0x00000000",
            }));
}

// `count` registers at one address, each of 8 bits, the first with `count` fields on bit 0.
std::string piled_up(std::size_t count) {
  std::string fields;
  std::string registers;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    fields +=
        std::string(i == 0 ? "" : ",") + R"({"name": "F)" + n + R"(", "mask": 1, "values": []})";
  }
  for (std::size_t i = 0; i < count; ++i) {
    registers += std::string(i == 0 ? "" : ",") + R"({"name": "R)" + std::to_string(i) +
                 R"(", "addr": 0, "offset": 0, "width": 8, "reset_value": 0, "perm": "ReadWrite",
                 "fields": [)" +
                 (i == 0 ? fields : "") + "]}";
  }
  return R"({"name": "chip", "peripherals": [{"name": "P", "addr": 0, "registers": [)" + registers +
         "]}]}";
}

// Of records piled up on one another (a dimension with no increment makes thousands out of
// one element), each is held against kMostClashesSaid others at most: the latest fields on
// its bits, the registers under it that reach furthest. Fewer are held against all.
TEST(Checks, HoldAClashingRecordAgainstABoundedNumberOfOthers) {
  struct Case {
    std::string_view code;
    std::string_view path;  // of the last record of the pile
    std::size_t said;       // findings of the last
    std::string_view first_said;
  };
  const std::vector<Case> cases = {
      {"E101", "P.R0.F11", kMostClashesSaid, "shares bit 0 with field F3"},
      {"E301", "P.R11", kMostClashesSaid, "overlaps register R0 at 0x00000000"},
  };
  const std::vector<Finding> findings = findings_of(piled_up(12));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<std::string> of_last;
    std::size_t all = 0;
    for (const Finding& finding : findings) {
      if (finding.code != c.code) continue;
      ++all;
      if (finding.path == c.path) of_last.push_back(finding.message);
    }
    // The first eight against all before them, the four after against eight each.
    EXPECT_EQ(all, 28 + 4 * kMostClashesSaid);
    ASSERT_EQ(of_last.size(), c.said);
    EXPECT_EQ(of_last.front(), c.first_said);
  }
}

TEST(Checks, HoldAFewClashingRecordsEachAgainstAllTheOthers) {
  EXPECT_EQ(lines(findings_of(piled_up(3))), (std::vector<std::string>{
                                                 "E101 P.R0.F1: shares bit 0 with field F0",
                                                 "E101 P.R0.F2: shares bit 0 with field F0",
                                                 "E101 P.R0.F2: shares bit 0 with field F1",
                                                 "E301 P.R1: overlaps register R0 at 0x00000000",
                                                 "E301 P.R2: overlaps register R0 at 0x00000000",
                                                 "E301 P.R2: overlaps register R1 at 0x00000000",
                                             }));
}

}  // namespace
}  // namespace hexlore
