// The readers of the three forms of an access log, a table of lines each: what each makes of
// an access, of a line of its form that holds none, and of a line it refuses; and the choice
// of a form by the first line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "decode/trace/forms/event_lines.hpp"
#include "decode/trace/forms/qemu_lines.hpp"
#include "decode/trace/forms/regmap_lines.hpp"
#include "decode/trace/trace_reader.hpp"

namespace hexlore {
namespace {

// What a line is to give: an access, nothing, or an error holding `refusal`.
struct LineCase {
  std::string line;
  std::optional<TraceAccess> access;
  std::string refusal;  // empty: the line is read
};

void expect_read(const TraceLine& read, const LineCase& c) {
  SCOPED_TRACE(c.line);
  if (!c.refusal.empty()) {
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().message().find(c.refusal), std::string::npos) << read.error().message();
    return;
  }
  ASSERT_TRUE(read) << read.error().message();
  ASSERT_EQ(read->has_value(), c.access.has_value());
  if (!c.access) return;
  const TraceAccess& got = **read;
  EXPECT_EQ(got.address, c.access->address);
  EXPECT_EQ(got.value, c.access->value);
  EXPECT_EQ(got.size, c.access->size);
  EXPECT_EQ(got.write, c.access->write);
  EXPECT_EQ(got.time, c.access->time);
}

TEST(QemuLines, ReadsTheAccessesWithAndWithoutThePrefixAndPassesOverOtherEvents) {
  const std::vector<LineCase> cases = {
      {"memory_region_ops_write cpu 0 mr 0x55d0c7e0a8c0 addr 0x40004008 value 0x3 size 4 name "
       "'uart'",
       TraceAccess{0x40004008, 0x3, 4, true, ""}, ""},
      {"4242@1700000000.000123:memory_region_ops_read cpu 0 mr 0x55d0c7e0a8c0 addr 0x40000004 "
       "value 0xfffe size 2 name 'cmsdk-apb-timer'",
       TraceAccess{0x40000004, 0xfffe, 2, false, "1700000000.000123"}, ""},
      // A region's name may hold blanks and the words the reader looks for.
      {"memory_region_ops_write cpu 0 mr 0x1 addr 0x10 value 0xff size 1 name 'a size 9'",
       TraceAccess{0x10, 0xff, 1, true, ""}, ""},
      {"memory_region_subpage_read cpu 0 mr 0x1 offset 0x0 value 0x0 size 4", std::nullopt, ""},
      {"1@2.000003:pl011_write addr 0x0 value 0x41", std::nullopt, ""},
      {"memory_region_ops_write cpu 0 mr 0x1 addr 0x10 value 0xff", std::nullopt,
       "lacks the address, the value or the size"},
      {"memory_region_ops_write cpu 0 mr 0x1 addr 0x10 value zz size 4", std::nullopt,
       "its value is not a number: 'zz'"},
      {"memory_region_ops_write cpu 0 mr 0x1 addr 0x10 value 0x1 size 16", std::nullopt,
       "an access of 1 to 8 bytes is read, not 16"},
      {"Invalid access at addr 0x40004100, size 4", std::nullopt, "it is no line of QEMU's trace"},
      {"hello there", std::nullopt, "it is no line of QEMU's trace"},
      {"x@2.5:memory_region_ops_read addr 0x0 value 0x0 size 4", std::nullopt,
       "it is no line of QEMU's trace"},
  };
  for (const LineCase& c : cases) expect_read(read_qemu_line(c.line), c);
}

TEST(RegmapLines, ReadsTheRegisterAtTheDevicesBasePlusReg) {
  const std::vector<DeviceBase> devices = {{"spi0.0", 0x40013000}};
  const std::vector<LineCase> cases = {
      {"     kworker/0:1-23      [000] .....    12.345678: regmap_reg_write: 4000e000.i2c reg=4 "
       "val=12",
       TraceAccess{0x4000e004, 0x12, 0, true, "12.345678"}, ""},
      // The task's name may hold blanks and colons; the device is found by --device.
      {"  irq/45-my task: x-77    [001] d..1.   100.000001: regmap_reg_read: spi0.0 reg=1c "
       "val=ff00",
       TraceAccess{0x4001301c, 0xff00, 0, false, "100.000001"}, ""},
      {"# tracer: nop", std::nullopt, ""},
      {"#           TASK-PID     CPU#  |||||  TIMESTAMP  FUNCTION", std::nullopt, ""},
      {"  kworker/0:1-23 [000] .....  12.345690: regmap_hw_write_start: 4000e000.i2c reg=4 "
       "count=1",
       std::nullopt, ""},
      {"  kworker/0:1-23 [000] .....  12.345700: regmap_cache_only: 4000e000.i2c flag=1",
       std::nullopt, ""},
      {"  kworker/0:1-23 [000] .....  12.3: regmap_reg_write: codec reg=4 val=1", std::nullopt,
       "the base address of the device 'codec' is not known: give it with --device codec=ADDR"},
      {"  kworker/0:1-23 [000] .....  12.3: regmap_reg_write: 4000e000.i2c reg=4", std::nullopt,
       "it is not DEVICE reg=HEX val=HEX"},
      {"w 40004008 3", std::nullopt, "it is no line of ftrace's text"},
  };
  for (const LineCase& c : cases) expect_read(read_regmap_line(c.line, devices), c);
}

TEST(EventLines, ReadsTimeOpAddressValueAndSize) {
  const std::vector<LineCase> cases = {
      {"w 40004008 3", TraceAccess{0x40004008, 0x3, 0, true, ""}, ""},
      {"0.000250 r 0x40004004 0x1 4", TraceAccess{0x40004004, 0x1, 4, false, "0.000250"}, ""},
      {"  12\tw\t4000400a  ff 1 ", TraceAccess{0x4000400a, 0xff, 1, true, "12"}, ""},
      {"w 4000400a 100 1", std::nullopt, "the value does not fit in the size of the access"},
      {"w 40004008 3 9", std::nullopt, "an access of 1 to 8 bytes is read, not 9"},
      {"x 40004008 3", std::nullopt, "it is not [TIME] r|w ADDR VALUE [SIZE]"},
      {"1.5.2 w 40004008 3", std::nullopt, "it is not"},
      {"w 40004008", std::nullopt, "it is not"},
      {"w 40004008 3 4 extra", std::nullopt, "it is not"},
      {"w -1 3", std::nullopt, "it is not"},
  };
  for (const LineCase& c : cases) expect_read(read_event_line(c.line), c);
}

TEST(TraceReader, TheFirstLineChoosesTheFormThatEveryLaterLineIsReadAs) {
  struct Case {
    std::string first;
    TraceForm form;
  };
  for (const Case& c : std::vector<Case>{
           {"w 40004008 3", TraceForm::Events},
           {"# tracer: nop", TraceForm::Regmap},
           {"kworker/0:1-23 [000] .... 1.5: regmap_reg_read: 4000e000.i2c reg=0 val=1",
            TraceForm::Regmap},
           {"memory_region_ops_write cpu 0 mr 0x1 addr 0x10 value 0xff size 1", TraceForm::Qemu},
           {"1@2.5:memory_region_ops_read cpu 0 mr 0x1 addr 0x10 value 0xff size 1",
            TraceForm::Qemu},
       }) {
    SCOPED_TRACE(c.first);
    TraceReader reader(std::nullopt, {});
    EXPECT_TRUE(reader.read(c.first));
    EXPECT_EQ(reader.form(), c.form);
  }
  TraceReader events(std::nullopt, {});
  ASSERT_TRUE(events.read("w 40004008 3"));
  // An event of QEMU's would pass for a line of its form, but the form has been chosen.
  EXPECT_FALSE(events.read("memory_region_ops_write cpu 0 mr 0x1 addr 0x10 value 0xff size 1"));

  TraceReader none(std::nullopt, {});
  const TraceLine refused = none.read("hello there");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "it belongs to no form of trace: qemu, regmap or events");
  EXPECT_FALSE(none.form());

  // A form named is kept even where another would fit the line better.
  TraceReader named(TraceForm::Qemu, {});
  EXPECT_FALSE(named.read("w 40004008 3"));
  EXPECT_EQ(named.form(), TraceForm::Qemu);
}

}  // namespace
}  // namespace hexlore
