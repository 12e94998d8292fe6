/*
 * Pins the text that reports a register write, first as a line by itself and then as spliced into
 * a finished record. The outcomes shared by both tests cover a value that reads back the same, one
 * that reads back different, one that is not read back, and a dry run. The inputs are plain values
 * and strings, so no target or server takes part.
 */
#include "modes/chip/write_outcome.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexlore {
namespace {

const WriteOutcome kTook{0x7f, 0x7f, false};
const WriteOutcome kDropped{0x7f, 0x3, false};
// An absent read-back is not a read-back of 0: the text says "not read back" and json gives null.
const WriteOutcome kUnread{0x15a, std::nullopt, false};
const WriteOutcome kDryRun{0x201, std::nullopt, true};

TEST(WriteOutcome, SaysWhatWasWrittenAndWhatReadsBack) {
  EXPECT_EQ(outcome_line(kTook), "written 0x0000007f, reads back 0x0000007f");
  EXPECT_EQ(outcome_line(kDropped), "written 0x0000007f, reads back 0x00000003");
  EXPECT_EQ(outcome_line(kUnread), "written 0x0000015a, not read back");
  EXPECT_EQ(outcome_line(kDryRun), "would write 0x00000201");
  // Eight hex digits are a minimum width, not a cut: 0x123456789a keeps its ten digits, while 0x9a
  // is padded to 0x0000009a.
  EXPECT_EQ(outcome_line({0x123456789a, 0x9a, false}),
            "written 0x123456789a, reads back 0x0000009a");
}

TEST(WriteOutcome, GoesIntoTheRecordOfTheViewAtItsEnd) {
  struct Case {
    Format format;
    std::string record;
    WriteOutcome outcome;
    std::string expected;
  };
  const std::string table = "CTRL // 0x40004008: 0x00000003 (before: 0x00000000)\n╰──╯\n\n";
  const std::string json = R"({"register":"CTRL","rows":[{"kind":"field"}]})"
                           "\n";
  const std::vector<Case> cases = {
      // Before the blank line that ends the record of the text views.
      {Format::Table, table, kDropped,
       "CTRL // 0x40004008: 0x00000003 (before: 0x00000000)\n╰──╯\n"
       "written 0x0000007f, reads back 0x00000003\n\n"},
      {Format::Fields, "CTRL // 0x0: 0x0\n  0  EN  0x1\n\n", kDryRun,
       "CTRL // 0x0: 0x0\n  0  EN  0x1\nwould write 0x00000201\n\n"},
      // The last keys of the json object, which stays one line.
      {Format::Json, json, kDropped,
       R"({"register":"CTRL","rows":[{"kind":"field"}],"written":"0x0000007f","reads_back":"0x00000003"})"
       "\n"},
      {Format::Json, json, kUnread,
       R"({"register":"CTRL","rows":[{"kind":"field"}],"written":"0x0000015a","reads_back":null})"
       "\n"},
      {Format::Json, json, kDryRun,
       R"({"register":"CTRL","rows":[{"kind":"field"}],"would_write":"0x00000201"})"
       "\n"},
  };
  for (const Case& c : cases) {
    std::string record = c.record;
    // The record is changed in place, hence the copy of the const case.
    add_outcome(record, c.format, c.outcome);
    EXPECT_EQ(record, c.expected);
  }
}

}  // namespace
}  // namespace hexlore
