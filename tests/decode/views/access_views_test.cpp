// What the views add for a trace: an event's time, access and size with its two values, the
// value not known before it, and a summary's tally with one value; without them the views
// print as they always do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "decode/views/make_view.hpp"
#include "support/json_value.hpp"

namespace hexlore {
namespace {

using silkmap::parsers::FieldValue;

// Indexed by the field's own bits, shifted down: register value 0x3 under MODE's mask 0x6 gives
// 0x2, which is 1 after the shift and so FAST.
const FieldValue kModes[] = {{"SLOW", 0, false}, {"FAST", 1, false}};
const Field kFields[] = {{"EN", 0x1, {}}, {"MODE", 0x6, kModes}};

// One register and its peripheral, printed through a real view. The views get pointers to these
// members, so the object must live through each print.
struct Printed {
  Register reg;
  Peripheral peripheral;

  Printed() {
    reg.name = "CTRL";
    reg.addr = 0x40000000;
    reg.width = 8;
    reg.fields = kFields;
    peripheral.name = "TIMER0";
  }

  // With `access`, or `tally` for a one-value print (`change.after`), or neither.
  std::string print(Format format, Change change, const AccessNote* access,
                    const AccessTally* tally = nullptr) {
    // View, page and output are made afresh for each print, so nothing carries over from one
    // expectation to the next.
    const std::unique_ptr<View> view =
        make_view(format, std::span<const Peripheral>(&peripheral, 1), true);
    Styling styling;
    ControlEscaper escape(false);
    FixedWidth width(250);
    // No descriptor stands behind -1; the text is taken from the buffer, and returned as a string
    // of its own because the output ends with this call.
    Output out(-1);
    Page page{styling, escape, width, nullptr, out};
    page.access = access;
    page.tally = tally;
    const Located found{&peripheral, &reg};
    // A tally selects the one-value print, even if an access is given too. It dereferences
    // `change.after`, which must therefore be set; `change.before` is ignored.
    EXPECT_TRUE(tally != nullptr ? view->print(found, *change.after, page)
                                 : view->print(found, change, page));
    return out.buffer();
  }

  std::string first_line(Format format, Change change, const AccessNote* access,
                         const AccessTally* tally = nullptr) {
    const std::string text = print(format, change, access, tally);
    return text.substr(0, text.find('\n'));
  }
};

// The members are the time as text, whether it is a write, and the size in bytes. An empty time
// means the log gave none.
const AccessNote kWrite{"12.5", true, 4};
const AccessNote kByteRead{"", false, 1};

TEST(ViewsOfAnAccess, TheHeadersSayWhenWhatAndHowWide) {
  Printed printed;
  for (const Format format : {Format::Table, Format::Fields}) {
    SCOPED_TRACE(static_cast<int>(format));
    // Table and Fields must agree on this line. The values have eight digits although the register
    // is 8 bits wide.
    EXPECT_EQ(printed.first_line(format, Change{0x1, 0x3}, &kWrite),
              "12.5 write, 4 bytes: CTRL // 0x40000000: 0x00000003 (before: 0x00000001)");
    // With no time the line starts at the operation, and one byte is singular. The missing before
    // value is "unknown" here but "none" in the print without a note.
    EXPECT_EQ(printed.first_line(format, Change{std::nullopt, 0x3}, &kByteRead),
              "read, 1 byte: CTRL // 0x40000000: 0x00000003 (before: unknown)");
    // Reads come first, then writes.
    const AccessTally tally{1, 2};
    EXPECT_EQ(printed.first_line(format, Change{std::nullopt, 0x3}, nullptr, &tally),
              "1 read, 2 writes: CTRL // 0x40000000: 0x00000003");
    // Without a note the print is the diff's.
    EXPECT_EQ(printed.first_line(format, Change{std::nullopt, 0x3}, nullptr),
              "CTRL // 0x40000000: 0x00000003 (before: none)");
  }
  // The rest of the print is the change's own.
  const std::string with = printed.print(Format::Fields, Change{0x1, 0x3}, &kWrite);
  const std::string without = printed.print(Format::Fields, Change{0x1, 0x3}, nullptr);
  // Both texts are cut at their first newline, so only the header may differ.
  EXPECT_EQ(with.substr(with.find('\n')), without.substr(without.find('\n')));
}

TEST(ViewsOfAnAccess, TheLineGivesTheAfterValueAndTheFieldsThatChanged) {
  Printed printed;
  // From 0x1 to 0x3 MODE goes from 0 to 1 while EN stays 1, so EN is left out.
  EXPECT_EQ(printed.print(Format::Line, Change{0x1, 0x3}, &kWrite),
            "12.5 w TIMER0.CTRL 0x40000000 = 0x00000003 MODE=SLOW→FAST\n");
  // With equal values no field is listed, and the line ends right after the value without a
  // trailing blank.
  EXPECT_EQ(printed.print(Format::Line, Change{0x3, 0x3}, &kWrite),
            "12.5 w TIMER0.CTRL 0x40000000 = 0x00000003\n");
  // With no before value every field counts as changed, from "?". The higher bits come first,
  // although kFields lists EN before MODE, and EN has no named values, so its number is printed.
  EXPECT_EQ(printed.print(Format::Line, Change{std::nullopt, 0x3}, &kByteRead),
            "r TIMER0.CTRL 0x40000000 = 0x00000003 MODE=?→FAST EN=?→0x1\n");
  const AccessTally tally{0, 1};
  // The one-value print lists the fields without arrows, and a count of zero is still written.
  EXPECT_EQ(printed.print(Format::Line, Change{std::nullopt, 0x3}, nullptr, &tally),
            "0 reads, 1 write: TIMER0.CTRL 0x40000000 = 0x00000003 MODE=FAST EN=0x1\n");
}

TEST(ViewsOfAnAccess, TheJsonObjectStartsWithTheAccess) {
  Printed printed;
  const std::optional<testing::JsonValue> event =
      testing::parse_json_value(printed.print(Format::Json, Change{std::nullopt, 0x3}, &kWrite));
  // Stops here if the text is not valid JSON, since the lines below dereference the result.
  ASSERT_TRUE(event);
  EXPECT_EQ(event->find("time")->real, 12.5);
  EXPECT_EQ(event->find("op")->text, "write");
  EXPECT_EQ(event->find("size")->number, 4U);
  // The key stays in the object with a null, so a reader can tell an unknown value from a missing
  // key.
  EXPECT_EQ(event->find("before")->kind, testing::JsonValue::Kind::Null);
  EXPECT_EQ(event->find("after")->text, "0x00000003");
  // A log without times gives no key, and "007.250" is written as a JSON number.
  const std::string untimed = printed.print(Format::Json, Change{0x1, 0x3}, &kByteRead);
  EXPECT_EQ(untimed.find("\"time\""), std::string::npos);
  EXPECT_TRUE(untimed.starts_with("{\"op\":\"read\",\"size\":1,\"peripheral\":")) << untimed;
  const AccessNote padded{"007.250", true, 4};
  // JSON allows no leading zeros, so 007 becomes 7. The raw text is compared because parsing would
  // hide whether the last zero of 7.250 is kept.
  EXPECT_TRUE(
      printed.print(Format::Json, Change{0x1, 0x3}, &padded).starts_with("{\"time\":7.250,"));
  const AccessTally tally{3, 4};
  const std::optional<testing::JsonValue> summary = testing::parse_json_value(
      printed.print(Format::Json, Change{std::nullopt, 0x3}, nullptr, &tally));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->find("reads")->number, 3U);
  EXPECT_EQ(summary->find("writes")->number, 4U);
  // A summary has one value under its own key, in place of before and after.
  EXPECT_EQ(summary->find("value")->text, "0x00000003");
}

TEST(ViewsOfAnAccess, PairsGiveTheAfterValueAlone) {
  Printed printed;
  // Neither the time, the operation nor the before value appears, even with a note set.
  EXPECT_EQ(printed.print(Format::Pairs, Change{0x1, 0x3}, &kWrite), "0x40000000 0x00000003\n");
}

}  // namespace
}  // namespace hexlore
