// The diff subcommand through the binary: two dumps of the UART0 block compared, in one form
// and in two, in every view; registers in one dump only; the json read back; --base moving
// only the dumps that hold offsets, a base for each dump, errors and notes that say which of
// the two dumps they are about, and hexlore's own output read back as a snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dump_fixture.hpp"
#include "support/json_value.hpp"

namespace hexlore::testing {
namespace {

using DiffFiles = DumpFiles;

// The UART0 block after the line control register (0x4003402c) and the control register
// (0x40034030) were written: WLEN 3 to 2 and FEN set in the first, RXE cleared and UARTEN
// set in the second.
const std::string kAfterOpenocd =
    "0x40034000: 8ccc6ff2 00000000 00000000 00000000 00000000 00000000 00000090 00000000 \n"
    "0x40034020: 00000000 00000000 00000000 ae634ad4 00000101 00000012 00000000 450eb7aa \n";

TEST_F(DiffFiles, OnlyTheRegistersThatChangedAreShownWithBothValues) {
  const RunResult result =
      diff(kDumps + "uart0.openocd", write("after.openocd", kAfterOpenocd), {}, {"-f", "fields"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  // Without colour the changed rows are marked; FEN and STP2 of the first register changed,
  // RXE and UARTEN of the second.
  EXPECT_EQ(result.out,
            "UARTLCR_H // 0x4003402c: 0xae634ad4 (before: 0xae634acc)\n"
            "  UART0 · read-write · 32-bit · reset 0x00000000\n"
            "  31 - 8  ?     0xae634a   reserved bits set\n"
            "  7       SPS   0x1\n"
            "  6 - 5   WLEN  0x2\n"
            "* 4       FEN   0x0 → 0x1\n"
            "* 3       STP2  0x1 → 0x0\n"
            "  2       EPS   0x1\n"
            "  1       PEN   0x0\n"
            "  0       BRK   0x0\n"
            "\n"
            "UARTCR // 0x40034030: 0x00000101 (before: 0x00000300)\n"
            "  UART0 · read-write · 32-bit · reset 0x00000300\n"
            "  31 - 16  ?       0x0\n"
            "  15       CTSEN   0x0\n"
            "  14       RTSEN   0x0\n"
            "  13       OUT2    0x0\n"
            "  12       OUT1    0x0\n"
            "  11       RTS     0x0\n"
            "  10       DTR     0x0\n"
            "* 9        RXE     0x1 → 0x0\n"
            "  8        TXE     0x1\n"
            "  7        LBE     0x0\n"
            "  6 - 3    ?       0x0\n"
            "  2        SIRLP   0x0\n"
            "  1        SIREN   0x0\n"
            "* 0        UARTEN  0x0 → 0x1\n"
            "\n");
}

TEST_F(DiffFiles, TwoFormsCompareByTheMemoryTheyHold) {
  // The same memory as raw bytes and as a hex dump, then a changed copy as Intel HEX.
  const RunResult same =
      diff(kDumps + "uart0.bin", kDumps + "uart0.hexdump", {"--base", kBase}, {"-d"});
  EXPECT_EQ(same.exit_code, 0) << same;
  EXPECT_EQ(same.out, "");
  EXPECT_NE(same.err.find("11 registers are equal in both dumps, 0 differ"), std::string::npos)
      << same.err;

  const RunResult changed =
      diff(kDumps + "uart0.srec", write("after.openocd", kAfterOpenocd), {}, {"-f", "json"});
  EXPECT_EQ(changed.exit_code, 0) << changed;
  const RunResult also =
      diff(kDumps + "uart0.gdb", write("after2.openocd", kAfterOpenocd), {}, {"-f", "json"});
  EXPECT_EQ(also.out, changed.out);
}

TEST_F(DiffFiles, TheJsonViewReadsBackWithBothValues) {
  const RunResult result =
      diff(kDumps + "uart0.openocd", write("after.openocd", kAfterOpenocd), {}, {"-f", "json"});
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::size_t line_end = result.out.find('\n');
  ASSERT_NE(line_end, std::string::npos);
  std::string error;
  const std::optional<JsonValue> first =
      parse_json_value(std::string_view(result.out).substr(0, line_end), &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->keys(),
            (std::vector<std::string>{"peripheral", "register", "address", "value", "width",
                                      "access", "reset_value", "before", "after", "rows"}));
  EXPECT_EQ(first->find("register")->text, "UARTLCR_H");
  EXPECT_EQ(first->find("value")->text, "0xae634ad4");
  EXPECT_EQ(first->find("before")->text, "0xae634acc");
  EXPECT_EQ(first->find("after")->text, "0xae634ad4");
  // Only the changed rows carry the before keys.
  std::vector<std::string> changed;
  for (const JsonValue& row : first->find("rows")->items) {
    const JsonValue* before = row.find("before");
    const JsonValue* name = row.find("name");
    EXPECT_EQ(before != nullptr, row.find("meaning_before") != nullptr);
    if (before == nullptr) continue;
    changed.push_back(name->text + " " + before->text + " " + row.find("value")->text);
    EXPECT_EQ(row.find("meaning_before")->kind, JsonValue::Kind::Null);
  }
  EXPECT_EQ(changed, (std::vector<std::string>{"FEN 0x0 0x1", "STP2 0x1 0x0"}));
  // The second line is the second register; there are no others.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
}

TEST_F(DiffFiles, ARegisterInOneDumpOnlyIsShownWithNothingOnTheOtherSide) {
  const std::string before = write("before.pairs", "40034000 1\n40034018 90\n");
  const std::string after = write("after.pairs", "40034018 90\n40034030 301\n");
  const RunResult json = diff(before, after, {}, {"-f", "json"});
  ASSERT_EQ(json.exit_code, 0) << json;
  std::vector<std::string> sides;
  std::size_t at = 0;
  for (std::size_t end = json.out.find('\n'); end != std::string::npos;
       at = end + 1, end = json.out.find('\n', at)) {
    const std::optional<JsonValue> line =
        parse_json_value(std::string_view(json.out).substr(at, end - at));
    ASSERT_TRUE(line);
    const auto side = [&](const char* key) {
      const JsonValue* value = line->find(key);
      return value->kind == JsonValue::Kind::Null ? std::string("null") : value->text;
    };
    sides.push_back(line->find("register")->text + " " + side("before") + " " + side("after") +
                    " " + line->find("value")->text);
  }
  EXPECT_EQ(sides, (std::vector<std::string>{"UARTDR 0x00000001 null 0x00000001",
                                             "UARTCR null 0x00000301 0x00000301"}));

  const RunResult table = diff(before, after);
  EXPECT_EQ(table.exit_code, 0) << table;
  EXPECT_EQ(table.out.find("UARTDR // 0x40034000: 0x00000001 (after: none)\n"), 0u) << table.out;
  EXPECT_NE(table.out.find("UARTCR // 0x40034030: 0x00000301 (before: none)\n"), std::string::npos);
}

TEST_F(DiffFiles, TheTableShowsTheBeforeValuesUnderTheAfterValues) {
  const std::string before = write("before.pairs", "4003402c 70\n");
  const std::string after = write("after.pairs", "4003402c 60\n");
  const RunResult result = diff(before, after);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out,
            "UARTLCR_H // 0x4003402c: 0x00000060 (before: 0x00000070)\n"
            "╭─────┬───────┬──────┬──────┬─────┬─────┬─────╮\n"
            "│ 7   │ 6 - 5 │ 4    │ 3    │ 2   │ 1   │ 0   │\n"
            "├─────┼───────┼──────┼──────┼─────┼─────┼─────┤\n"
            "│ SPS │ WLEN  │ FEN  │ STP2 │ EPS │ PEN │ BRK │\n"
            "├─────┼───────┼──────┼──────┼─────┼─────┼─────┤\n"
            "│ 0x0 │ 0x3   │ *0x0 │ 0x0  │ 0x0 │ 0x0 │ 0x0 │\n"
            "├─────┼───────┼──────┼──────┼─────┼─────┼─────┤\n"
            "│ 0x0 │ 0x3   │ *0x1 │ 0x0  │ 0x0 │ 0x0 │ 0x0 │\n"
            "╰─────┴───────┴──────┴──────┴─────┴─────┴─────╯\n"
            "\n");

  // On a terminal the changed values are coloured instead of marked.
  Invocation coloured = hexlore(
      {"-j", kChip, "-w", "200", "--color", "always", "-f", "fields", "diff", before, after});
  coloured.set_env("TERM", "xterm-256color");
  const RunResult styled = run(coloured);
  EXPECT_EQ(styled.exit_code, 0) << styled;
  EXPECT_EQ(styled.out.find("* "), std::string::npos) << styled.out;
  EXPECT_NE(styled.out.find("\x1b[1m"), std::string::npos) << styled.out;
}

TEST_F(DiffFiles, ErrorsNameTheDumpTheyAreIn) {
  const RunResult result = diff(kDumps + "uart0.openocd", write("bad.ihex", ":00000001FE\n"));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: Reading " + (dir_ / "bad.ihex").string() +
                            " failed on line 0: ':00000001FE': the checksum of this record is "
                            "0xff, its last byte says 0xfe\n");
  for (const auto& [before, after, named] :
       {std::tuple<std::string, std::string, std::string>{path("before.txt"), kDumps + "uart0.gdb",
                                                          "before.txt"},
        {kDumps + "uart0.gdb", path("after.txt"), "after.txt"}}) {
    const RunResult missing = diff(before, after);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "Error: " + path(named) + ": No such file or directory (os error 2)\n");
  }
  const RunResult no_register = diff(kDumps + "uart0.gdb", write("far.pairs", "10 1\n"));
  EXPECT_EQ(no_register.err, "Error: " + path("far.pairs") +
                                 ": No register lies in the dump (0x00000010 to 0x00000010)\n");
}

// A note is about one of the two dumps: its file goes in front.
TEST_F(DiffFiles, NotesNameTheDumpTheyAreAbout) {
  const std::string junk =
      write("junk.gdb", "(gdb) info registers\n" + std::string("0x40034000:\t0x8ccc6ff2\n"));
  const RunResult result = diff(kDumps + "uart0-unreadable.gdb", junk, {"-i"}, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, kDumps +
                            "uart0-unreadable.gdb: Passed over 2 lines of the dump that "
                            "hold no memory (-d names them)\n" +
                            junk +
                            ": Passed over 1 line of the dump that does not fit the gdb "
                            "form\n");
  // Only UARTDR is in the second dump, with the same value: the others are in one dump only.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10);
  EXPECT_EQ(result.out.find("\"register\":\"UARTDR\""), std::string::npos);
}

// What hexlore printed is a snapshot of the values it showed: -f pairs and -f json of dump
// and of parse compare as the dump they were taken from, and the json of a diff holds the
// after values.
TEST_F(DiffFiles, HexloresOwnOutputIsASnapshotOfTheValuesItShowed) {
  const std::string dumped = kDumps + "uart0.openocd";
  const std::string after = write("after.openocd", kAfterOpenocd);
  const RunResult changed = diff(dumped, after, {}, {"-f", "fields"});
  ASSERT_EQ(changed.exit_code, 0) << changed;
  ASSERT_NE(changed.out, "");
  const std::vector<std::pair<std::string, RunResult>> taken = {
      {"dump.pairs", dump(dumped, {}, {"-f", "pairs"})},
      {"dump.jsonl", dump(dumped, {}, {"-f", "json"})},
      {"parse.jsonl", parse(kDumps + "uart0.pairs", {"-f", "json"})},
  };
  for (const auto& [name, snapshot] : taken) {
    SCOPED_TRACE(name);
    ASSERT_EQ(snapshot.exit_code, 0) << snapshot;
    const std::string file = write(name, snapshot.out);
    for (const std::string& other : {file, dumped}) {
      const RunResult same = diff(file, other, {}, {"-d"});
      EXPECT_EQ(same.exit_code, 0) << same;
      EXPECT_EQ(same.out, "");
      EXPECT_NE(same.err.find("11 registers are equal in both dumps, 0 differ"), std::string::npos)
          << same.err;
    }
    const RunResult against = diff(file, after, {}, {"-f", "fields"});
    EXPECT_EQ(against.exit_code, 0) << against;
    EXPECT_EQ(against.out, changed.out);
    EXPECT_EQ(against.err, "");
  }

  const RunResult changes = diff(dumped, after, {}, {"-f", "json"});
  ASSERT_EQ(changes.exit_code, 0) << changes;
  const RunResult afterwards = dump(write("changes.jsonl", changes.out), {}, {"-f", "pairs"});
  EXPECT_EQ(afterwards.exit_code, 0) << afterwards;
  EXPECT_EQ(afterwards.out, "0x4003402c 0xae634ad4\n0x40034030 0x00000101\n");
}

// A snapshot's record that is not one is named with its file and line, as a dump's is.
TEST_F(DiffFiles, ABadRecordOfASnapshotIsNamedOnItsLine) {
  const std::string snapshot = write("before.jsonl",
                                     "{\"address\":\"0x4003402c\",\"value\":\"0x70\"}\n\n"
                                     "{\"address\":\"0x40034030\",\"value\":\"301\"}\n");
  const RunResult result = diff(snapshot, kDumps + "uart0.openocd");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: Reading " + snapshot +
                            " failed on line 2: '{\"address\":\"0x40034030\",\"value\":\"301\"}': "
                            "its value \"301\" is not 0x and 1 to 16 hexadecimal digits\n");
  const RunResult based = diff(snapshot, kDumps + "uart0.bin", {"--base", kBase});
  EXPECT_EQ(based.exit_code, 1);
  EXPECT_EQ(based.err.find("Error: Reading " + snapshot + " failed on line 2"), 0U) << based.err;
}

struct BaseCase {
  std::string before;
  std::string after;
  std::vector<std::string> options;
  std::string error;  // the whole of standard error; empty: the two are equal
};

// --base moves the dumps whose form holds offsets and leaves a debugger's capture as it is,
// so that a binary snapshot compares with a capture; a dump's own base stands in for it.
TEST_F(DiffFiles, TheBaseMovesOnlyTheDumpsThatHoldOffsets) {
  const std::string bin = kDumps + "uart0.bin";
  const std::string gdb = kDumps + "uart0.gdb";
  const std::string openocd = kDumps + "uart0.openocd";
  const std::string hexdump = kDumps + "uart0.hexdump";
  const std::string moves = "--base moves the offsets of a file, and ";
  const std::vector<BaseCase> cases = {
      {bin, gdb, {"--base", kBase}, ""},
      {gdb, hexdump, {"--base", kBase}, ""},
      {bin, hexdump, {"--base", kBase}, ""},
      {bin, hexdump, {"--base-before", kBase, "--base-after", "1073954816"}, ""},
      {bin, gdb, {"--base-before", kBase}, ""},
      {bin,
       gdb,
       {"--base-after", kBase},
       "Error: " + bin + ": A binary dump needs --base, the address of its first byte\n"},
      {openocd,
       gdb,
       {"--base-after", kBase},
       "Error: " + gdb +
           ": --base-after moves the offsets of a file, and the gdb form shows the addresses "
           "the debugger read\n"},
      {gdb,
       openocd,
       {"--base", kBase},
       "Error: " + moves + "the gdb form of " + gdb + " and the openocd form of " + openocd +
           " show the addresses the debugger read\n"},
      {bin,
       gdb,
       {"--base", kBase, "--base-before", kBase},
       "Error: " + moves + "the gdb form of " + gdb + " shows the addresses the debugger read\n"},
      {bin,
       hexdump,
       {"--base", "0", "--base-before", kBase, "--base-after", kBase},
       "Error: --base moves neither dump: --base-before and --base-after stand in for it\n"},
  };
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " " + c.before + " " + c.after);
    const RunResult result = diff(c.before, c.after, c.options, {"-d"});
    EXPECT_EQ(result.out, "");
    if (c.error.empty()) {
      EXPECT_EQ(result.exit_code, 0) << result;
      EXPECT_NE(result.err.find("11 registers are equal in both dumps, 0 differ"),
                std::string::npos)
          << result.err;
    } else {
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.err.substr(result.err.find("Error: ")), c.error);
    }
  }
}

}  // namespace
}  // namespace hexlore::testing
