// The checks of a description on the shapes that the description files of the suite do not
// have: records without a name, and many records over one another.
#include "decode/check/checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace
}  // namespace hexlore
