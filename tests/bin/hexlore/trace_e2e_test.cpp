// The trace subcommand through the binary: the kernel's regmap events, QEMU's trace and
// hexlore's own event lines decoded against the CMSDK description, in the views; narrow
// accesses and accesses in no register; --changes, --field and the summary; lines of no form
// refused with their number, or passed over and counted with -i.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/json_value.hpp"
#include "support/run.hpp"
#include "support/temp_dir.hpp"

namespace hexlore::testing {
namespace {

const std::string kChip = HEXLORE_TEST_DATA "/remote/CMSDK_CM3.svd";
const std::string kTraces = HEXLORE_TEST_DATA "/trace/";

// Runs the trace subcommand on the CMSDK description at a fixed width of 200. What is in `top`
// goes before the word "trace", where switches of the whole program such as -d stand; `options` go
// after it and have to include the path of the trace.
RunResult trace(std::vector<std::string> options, const std::string& format = "line",
                std::vector<std::string> top = {}) {
  std::vector<std::string> args = {"-j", kChip, "-f", format, "-w", "200"};
  args.insert(args.end(), top.begin(), top.end());
  args.emplace_back("trace");
  args.insert(args.end(), options.begin(), options.end());
  return run(hexlore(std::move(args)));
}

// Feeds the lines through standard input, which the closing "-" names as the trace, so the options
// must not name a trace of their own. Unlike trace(), it sets no width.
RunResult trace_input(const std::string& lines, std::vector<std::string> options = {},
                      const std::string& format = "line") {
  std::vector<std::string> args = {"-j", kChip, "-f", format, "trace"};
  args.insert(args.end(), options.begin(), options.end());
  args.emplace_back("-");
  return run(hexlore(std::move(args)).with_input(lines));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    // For a last line without a newline, `end` is npos and the count becomes huge, which substr
    // cuts to the rest of the text. A closing newline adds no empty element: "a\n" gives one line,
    // and an empty text gives none.
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The tail of the line for a first access that leaves 0x3 in CTRL. No earlier value is known, so
// each field counts as changed and shows "?" as its old value; bits 1 and 0 of 0x3 are RXEN and
// TXEN, the two that read Enable.
const std::string kAllCtrlFieldsSet =
    " HSTX=?→Disable RVOVINT=?→Disable TXOVINT=?→Disable RXINT=?→Disable TXINT=?→Disable "
    "RXEN=?→Enable TXEN=?→Enable";

TEST(TraceRegmap, ThePlatformDevicesNameAndDeviceGiveTheBaseAddresses) {
  // Only timer0 needs its address on the command line; the UART0 accesses are placed without one.
  // The value 0x9 sets bits 3 and 0, hence INTEN and ENABLE, and the read after it returns the
  // same 0x9, so its line lists no field.
  const RunResult result = trace({"--device", "timer0=0x40000000", kTraces + "regmap.txt"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "12.345678 w UART0.CTRL 0x40004008 = 0x00000003" + kAllCtrlFieldsSet +
                            "\n"
                            "12.400001 r UART0.STATE 0x40004004 = 0x00000002 RXOV=?→0x0 TXOV=?→0x0 "
                            "RXBF=?→0x1 TXBF=?→0x0\n"
                            "13.000100 w TIMER0.CTRL 0x40000000 = 0x00000009 INTEN=?→Enable "
                            "EXTCLK=?→Disable EXTIN=?→Disable ENABLE=?→Enable\n"
                            "13.000200 r TIMER0.CTRL 0x40000000 = 0x00000009\n");

  // Without the device's address its first access is the error.
  const RunResult unknown = trace({kTraces + "regmap.txt"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(lines_of(unknown.err).front(),
            "Error: Reading " + kTraces +
                "regmap.txt failed on line 16: ' systemd-udevd-151     [002] .....    13.000100: "
                "regmap_reg_write: timer0 reg=0 val=9': the base address of the device 'timer0' "
                "is not known: give it with --device timer0=ADDR");
}

TEST(TraceQemu, LinesWithAndWithoutThePrefixAndOtherEventsCountedUnderDebug) {
  // The first two accesses carry no time, and their lines start with the operation instead of a
  // filler. The last write repeats the 0x3 that CTRL holds since the first one, so no field
  // follows it.
  const RunResult result = trace({kTraces + "qemu.log"}, "line", {"-d"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out,
            "w UART0.CTRL 0x40004008 = 0x00000003" + kAllCtrlFieldsSet +
                "\n"
                "r UART0.STATE 0x40004004 = 0x00000001 RXOV=?→0x0 TXOV=?→0x0 RXBF=?→0x0 "
                "TXBF=?→0x1\n"
                "1700000000.000100 w UART0.DATA 0x40004000 = 0x00000041\n"
                "1700000000.000200 r TIMER0.VALUE 0x40000004 = 0x0000ffff\n"
                "1700000000.000300 r TIMER0.VALUE 0x40000004 = 0x0000fff0\n"
                "1700000000.000400 w UART0.CTRL 0x40004008 = 0x00000003\n");
  // The count of 6 matches the lines of output above. The text is searched for, not compared
  // whole, because -d puts other records on standard error too.
  EXPECT_NE(result.err.find("Read the trace as qemu: 6 accesses, 1 other lines passed over"),
            std::string::npos)
      << result.err;
}

TEST(TraceQemu, TheJsonViewIsOneObjectPerEventWithTheAccess) {
  const RunResult result = trace({kTraces + "qemu.log"}, "json");
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<std::string> lines = lines_of(result.out);
  // A fatal check, since the loop below uses the same index for the lines and for the six expected
  // events.
  ASSERT_EQ(lines.size(), 6U);
  struct Expected {
    bool timed;
    std::string op;
    std::uint64_t size;
    std::string before;  // empty: null
    std::string after;
  };
  // The value before is the last one the trace gave for that register. The fifth event has
  // 0x0000ffff because the fourth read it from the same address, and the sixth has the 0x00000003
  // of the first; a register's first event has none.
  const std::vector<Expected> events = {
      {false, "write", 4, "", "0x00000003"},         {false, "read", 4, "", "0x00000001"},
      {true, "write", 1, "", "0x00000041"},          {true, "read", 4, "", "0x0000ffff"},
      {true, "read", 4, "0x0000ffff", "0x0000fff0"}, {true, "write", 4, "0x00000003", "0x00000003"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::optional<JsonValue> event = parse_json_value(lines[i]);
    ASSERT_TRUE(event);
    // The two kinds of absence differ: an event without a time lacks the key altogether, while an
    // unknown earlier value is a key that holds null.
    EXPECT_EQ(event->find("time") != nullptr, events[i].timed);
    EXPECT_EQ(event->find("op")->text, events[i].op);
    EXPECT_EQ(event->find("size")->number, events[i].size);
    if (events[i].before.empty()) {
      EXPECT_EQ(event->find("before")->kind, JsonValue::Kind::Null);
    } else {
      EXPECT_EQ(event->find("before")->text, events[i].before);
    }
    EXPECT_EQ(event->find("after")->text, events[i].after);
  }
  // An exact comparison of doubles works here, as .000100 in the trace and .0001 in the literal
  // are the same decimal and round to the same double.
  EXPECT_EQ(parse_json_value(lines[2])->find("time")->real, 1700000000.0001);
}

TEST(TraceEvents, ByteAccessesChangeTheirBytesAndOthersArePassedOverAndCounted) {
  // Narrow writes are shown as the value of the whole register, with the bytes they don't touch
  // kept. At 0.30 a byte 0x01 two bytes into CTRL turns 0x00000003 into 0x00010003. That line
  // still appears though no field changes, since --changes is not given.
  const RunResult result = trace({kTraces + "events.txt"}, "line", {"-d"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out,
            "0.10 w UART0.CTRL 0x40004008 = 0x00000002 HSTX=?→Disable RVOVINT=?→Disable "
            "TXOVINT=?→Disable RXINT=?→Disable TXINT=?→Disable RXEN=?→Enable TXEN=?→Disable\n"
            "0.20 w UART0.CTRL 0x40004008 = 0x00000003 TXEN=Disable→Enable\n"
            // The byte at 0x4000400a holds bits 16 to 23, which no field covers.
            "0.30 w UART0.CTRL 0x40004008 = 0x00010003\n"
            "0.50 w UART0.CTRL 0x40004008 = 0x00000003\n"
            "0.70 r UART0.STATE 0x40004004 = 0x0000000c RXOV=?→0x1 TXOV=?→0x1 RXBF=?→0x0 "
            "TXBF=?→0x0\n");
  EXPECT_NE(result.err.find("Passed over the access of 4 bytes at 0x40004100: it lies in no "
                            "register"),
            std::string::npos)
      << result.err;
  // Four bytes from 0x40004006 reach 0x40004009, while STATE ends at 0x40004007 and CTRL begins
  // right after it. Such an access is not split between the two registers but passed over.
  EXPECT_NE(result.err.find("Passed over the access of 4 bytes at 0x40004006: it runs on past "
                            "its register"),
            std::string::npos);
  const std::vector<std::string> err = lines_of(result.err);
  // Guards the index size() - 2 below. The totals are expected as the last two lines, after the
  // records of the single accesses, and each quotes only the first address of its kind.
  ASSERT_GE(err.size(), 2U);
  EXPECT_EQ(err[err.size() - 2], "Passed over 2 accesses in no register (first: 0x40004100)");
  EXPECT_EQ(err.back(), "Passed over 1 access across registers (first: 0x40004006)");
}

TEST(TraceEvents, TheTableAndFieldsViewsHeadEachEventWithItsAccess) {
  // The second access writes the single byte 0xff at 0x4000400b, the top byte of CTRL, so
  // 0x00000002 becomes 0xff000002. With --from reset the first access has the reset value 0 before
  // it.
  const std::string lines = "1.5 w 40004008 2\n1.6 w 4000400b ff 1\n";
  const RunResult fields = trace_input(lines, {"--from", "reset"}, "fields");
  ASSERT_EQ(fields.exit_code, 0) << fields;
  EXPECT_EQ(lines_of(fields.out)[0],
            "1.5 write, 4 bytes: CTRL // 0x40004008: 0x00000002 (before: 0x00000000)");
  // The star marks a changed row. Rows run from the high bits down: after the header, the
  // register's own line and one reserved row come bits 6 to 2, so bit 1, RXEN, is at index 8.
  EXPECT_EQ(lines_of(fields.out)[8], "* 1       RXEN     0x0 → 0x1  Disable → Enable")
      << fields.out;
  EXPECT_NE(fields.out.find("1.6 write, 1 byte: CTRL // 0x40004008: 0xff000002 (before: "
                            "0x00000002)\n"),
            std::string::npos);
  // The same trace without --from reset: the value before the first access is unknown rather than
  // 0.
  const RunResult table = trace_input(lines, {}, "table");
  ASSERT_EQ(table.exit_code, 0) << table;
  EXPECT_EQ(lines_of(table.out)[0],
            "1.5 write, 4 bytes: CTRL // 0x40004008: 0x00000002 (before: unknown)");
}

TEST(TraceEvents, ChangesLeavesOutTheAccessesThatChangeNothing) {
  // Two of the five accesses change something: the first, which makes the value known, and the
  // read that finds 1 where 3 was. A read updates the known value just as a write does, so the
  // closing write of 1 changes nothing and is left out as well.
  const std::string lines =
      "w 40004008 3\nw 40004008 3\nr 40004008 3\nr 40004008 1\nw 40004008 1\n";
  const RunResult all = trace_input(lines, {}, "pairs");
  EXPECT_EQ(lines_of(all.out).size(), 5U) << all;
  const RunResult changes = trace_input(lines, {"--changes"}, "line");
  EXPECT_EQ(changes.out, "w UART0.CTRL 0x40004008 = 0x00000003" + kAllCtrlFieldsSet +
                             "\n"
                             "r UART0.CTRL 0x40004008 = 0x00000001 RXEN=Enable→Disable\n");
}

TEST(TraceField, TheFirstEventShownIsTheWriteThatSetTheField) {
  // TXINT (bit 2) is set by the third write; the others change other fields or nothing.
  const std::string lines =
      "1.0 w 40004008 1\n"
      "2.0 w 40004000 41\n"
      "3.0 w 40004008 3\n"
      "4.0 w 40004008 7\n"
      "5.0 w 40004008 7\n"
      "6.0 w 40004008 3\n";
  // CTRL goes from reset 0 through 1, 3, 7, 7 and 3. Bit 2 rises at 4.0 and falls at 6.0; the
  // write at 5.0 repeats 7, and the one at 2.0 goes to another register.
  const RunResult result =
      trace_input(lines, {"--from", "reset", "--field", "UART0.CTRL.TXINT"}, "line");
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out,
            "4.0 w UART0.CTRL 0x40004008 = 0x00000007 TXINT=Disable→Enable\n"
            "6.0 w UART0.CTRL 0x40004008 = 0x00000003 TXINT=Enable→Disable\n");
  // Several fields: the events of either.
  const RunResult two = trace_input(
      lines, {"--from", "reset", "--field", "UART0.CTRL.TXINT", "--field", "UART0.CTRL.RXEN"},
      "pairs");
  // RXEN is bit 1 and rises when 1 becomes 3, which adds the event at 3.0 to the two of TXINT. It
  // stays set through 7 and the final 3, so no further line joins.
  EXPECT_EQ(two.out, "0x40004008 0x00000003\n0x40004008 0x00000007\n0x40004008 0x00000003\n")
      << two;
  // Without --from reset the first access of the register sets every field.
  const RunResult unknown = trace_input(lines, {"--field", "UART0.CTRL.TXINT"}, "pairs");
  EXPECT_EQ(lines_of(unknown.out).front(), "0x40004008 0x00000001");

  const RunResult missing = trace_input(lines, {"--field", "UART0.CTRL.NOPE"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "Error: Couldn't find field 'NOPE' in UART0.CTRL\n");
}

TEST(TraceSummary, EachRegistersLastValueIsThatOfItsLastEvent) {
  const RunResult events = trace({kTraces + "qemu.log"}, "pairs");
  ASSERT_EQ(events.exit_code, 0) << events;
  // Later lines overwrite earlier ones, which leaves the last event of each address. The addresses
  // all have eight hex digits, so the map's text order is also their numeric order, the order the
  // summary is held to.
  std::map<std::string, std::string> last;
  for (const std::string& line : lines_of(events.out)) {
    last[line.substr(0, line.find(' '))] = line;
  }
  const RunResult summary = trace({"--summary-only", kTraces + "qemu.log"}, "pairs");
  ASSERT_EQ(summary.exit_code, 0) << summary;
  std::vector<std::string> expected;
  for (const auto& [address, line] : last) expected.push_back(line);  // in address order
  EXPECT_EQ(lines_of(summary.out), expected);

  const RunResult both = trace({"--summary", kTraces + "qemu.log"}, "line");
  const std::vector<std::string> lines = lines_of(both.out);
  // Six events come first, then one summary line for each of the four registers touched. The size
  // is checked before the fixed indexes below are used.
  ASSERT_EQ(lines.size(), 6U + 4U) << both;
  EXPECT_EQ(lines[6], "2 reads, 0 writes: TIMER0.VALUE 0x40000004 = 0x0000fff0");
  EXPECT_EQ(lines[7], "0 reads, 1 write: UART0.DATA 0x40004000 = 0x00000041");
  EXPECT_TRUE(lines[8].starts_with("1 read, 0 writes: UART0.STATE 0x40004004 = 0x00000001 RXOV"));
  EXPECT_TRUE(lines[9].starts_with("0 reads, 2 writes: UART0.CTRL 0x40004008 = 0x00000003 HSTX"));
}

TEST(TraceErrors, ALineOfNoFormIsOneErrorWithItsNumberUnlessPassedOver) {
  const std::string lines = "\nw 40004008 3\nw 40004008 zz\n\nthis is no trace\nw 40004008 1\n";
  const RunResult failed = trace_input(lines);
  EXPECT_EQ(failed.exit_code, 1);
  // Lines are counted from 0, blank ones too.
  EXPECT_EQ(failed.err,
            "Error: Reading standard input failed on line 2: 'w 40004008 zz': it is not [TIME] "
            "r|w ADDR VALUE [SIZE]\n");
  EXPECT_EQ(lines_of(failed.out).size(), 1U);

  const RunResult ignored = trace_input(lines, {"-i"}, "pairs");
  EXPECT_EQ(ignored.exit_code, 0) << ignored;
  EXPECT_EQ(ignored.out, "0x40004008 0x00000003\n0x40004008 0x00000001\n");
  EXPECT_EQ(ignored.err, "Passed over 2 lines of no trace form (first: line 2)\n");

  // A long line is quoted up to its 200th byte.
  const RunResult long_line = trace_input("w 40004008 3\n" + std::string(300, 'x') + "\n");
  EXPECT_EQ(long_line.err, "Error: Reading standard input failed on line 1: '" +
                               std::string(200, 'x') +
                               "': it is not [TIME] r|w ADDR VALUE [SIZE]\n");

  // Here the very first line fits none of the forms, so there is no single form to hold it to and
  // the message lists all three.
  const RunResult first = trace_input("hello there\n");
  EXPECT_EQ(first.err,
            "Error: Reading standard input failed on line 0: 'hello there': it belongs to no "
            "form of trace: qemu, regmap or events\n");
}

TEST(TraceErrors, ATraceOfNoAccessIsNoError) {
  // An empty input, blank lines alone and comment lines alone each end with the same notice and
  // exit code 0. In particular, a "#" line is not taken for a line of no form.
  for (const std::string& lines :
       {std::string(), std::string("\n\n"), std::string("# tracer: nop\n#\n")}) {
    const RunResult result = trace_input(lines);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "The trace holds no register access\n");
  }
  // A trace that can't be opened is an error, in contrast to one that opens and holds nothing.
  const RunResult missing = trace({"/nonexistent/trace.log"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "Error: No such file or directory (os error 2)\n");
}

}  // namespace
}  // namespace hexlore::testing
