// Decoding one pair with the decode subcommand: the header line, the tables and the closing
// empty line, byte for byte; the width budget from the command line or a terminal; the cell
// styles and the header colours under their switches; errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// Both paths are made by joining adjacent string literals, so HEXLORE_EXAMPLES and
// HEXLORE_TEST_DATA must be macros that expand to quoted strings; a std::string or an unquoted
// define would not compile here.
const std::string kDemo = HEXLORE_EXAMPLES "/demo-chip.json";
const std::string kChip = HEXLORE_TEST_DATA "/decode/chip.json";
// STATUS at 0x10000000: BUSY bit 31, LEVEL bits 23-16, ERR bit 8, READY bit 0.
const std::string kStatus = "0x10000000";

// Ends each element with a newline, the last one too. An expected output that closes with an empty
// line therefore needs a final "" element, and an empty vector gives an empty string, not one
// newline.
std::string lines(const std::vector<std::string>& each) {
  std::string out;
  for (const std::string& line : each) out += line + "\n";
  return out;
}

// Replaces the markers of `text` ("<B>" ...) by the sequences they stand for.
std::string with_sequences(std::string text,
                           const std::vector<std::pair<std::string, std::string>>& markers) {
  // The markers are applied one after the other over the whole text, so a sequence put in by an
  // earlier pair is itself searched for the later markers.
  for (const auto& [marker, sequence] : markers) {
    // The search resumes behind the inserted sequence, so a sequence holding its own marker can't
    // loop for ever. For "<B>31" and a 4-byte sequence, the 3 bytes at 0 are replaced and the
    // search goes on at 4. With an empty sequence it goes on at the same index, which by then
    // holds the text that followed the marker.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + sequence.size())) {
      text.replace(at, marker.size(), sequence);
    }
  }
  return text;
}

// Builds the arguments in the order -j, json, options, "decode", address, value. The options
// belong to the program and not to the subcommand, so they have to stand before "decode". The
// address and value are passed as text, which lets a case choose hexadecimal or decimal.
Invocation decode(const std::string& json, const std::string& addr, const std::string& value,
                  const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = {"-j", json};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"decode", addr, value});
  return hexlore(args);
}

// STATUS = 0xc0420181 shown in one table, as with the budget of 250 and of a wide terminal.
const std::vector<std::string> kStatusOneTable = {
    "STATUS // 0x10000000: 0xc0420181",
    "╭──────┬─────────┬─────────┬────────┬─────┬───────┬───────╮",
    "│ 31   │ 30 - 24 │ 23 - 16 │ 15 - 9 │ 8   │ 7 - 1 │ 0     │",
    "├──────┼─────────┼─────────┼────────┼─────┼───────┼───────┤",
    "│ BUSY │ ?       │ LEVEL   │ ?      │ ERR │ ?     │ READY │",
    "├──────┼─────────┼─────────┼────────┼─────┼───────┼───────┤",
    "│ 0x1  │ 0x40    │ 0x42    │ 0x0    │ 0x1 │ 0x40  │ 0x1   │",
    "╰──────┴─────────┴─────────┴────────┴─────┴───────┴───────╯",
    "",
};

// The same in a budget of 20: the estimate 1 + 7 + 8 + 6 passes 20 at ERR.
const std::vector<std::string> kStatusWidth20 = {
    "STATUS // 0x10000000: 0xc0420181", "╭──────┬─────────┬─────────╮",
    "│ 31   │ 30 - 24 │ 23 - 16 │",     "├──────┼─────────┼─────────┤",
    "│ BUSY │ ?       │ LEVEL   │",     "├──────┼─────────┼─────────┤",
    "│ 0x1  │ 0x40    │ 0x42    │",     "╰──────┴─────────┴─────────╯",
    "╭─────┬───────┬───────╮",          "│ 8   │ 7 - 1 │ 0     │",
    "├─────┼───────┼───────┤",          "│ ERR │ ?     │ READY │",
    "├─────┼───────┼───────┤",          "│ 0x1 │ 0x40  │ 0x1   │",
    "╰─────┴───────┴───────╯",          "",
};

// One run with its whole expected standard output, held as lines without their newlines; `what`
// only labels a failure.
struct PipeCase {
  std::string what;
  Invocation invocation;
  std::vector<std::string> expected;
};

TEST(Decode, ThroughAPipeByteForByte) {
  // With budget 15, BUSY and LEVEL come to 1 + 7 + 8 = 16, so LEVEL opens a second table. ERR and
  // READY still join it, which agrees with a count of 1 + 6 + 8 = 15 that leaves LEVEL out. A "?"
  // column stands only between two fields of one table: the gap 30 - 24 disappears when the cut
  // falls there, and budget 0 shows no gap at all. The wide-character name fills four columns with
  // two characters, so its padding must follow the display width and not the bytes.
  const std::vector<PipeCase> cases = {
      {"demo chip, low-to-high fields",
       decode(kDemo, "0x40000000", "3"),
       {"CTRL // 0x40000000: 0x00000003", "╭─────┬───────╮", "│ 0   │ 2 - 1 │", "├─────┼───────┤",
        "│ EN  │ MODE  │", "├─────┼───────┤", "│ 0x1 │ 0x1   │", "╰─────┴───────╯", ""}},
      {"demo chip, decimal numbers",
       decode(kDemo, "1073745920", "165"),
       {"IN // 0x40001000: 0x000000a5", "╭───────╮", "│ 7 - 0 │", "├───────┤", "│ PINS  │",
        "├───────┤", "│ 0xa5  │", "╰───────╯", ""}},
      {"reserved gaps, budget 250 without a terminal", decode(kChip, kStatus, "0xc0420181"),
       kStatusOneTable},
      {"a small budget cuts the fields into tables",
       decode(kChip, kStatus, "0xc0420181", {"--max-width", "15"}),
       {"STATUS // 0x10000000: 0xc0420181", "╭──────╮", "│ 31   │", "├──────┤", "│ BUSY │",
        "├──────┤", "│ 0x1  │", "╰──────╯", "╭─────────┬────────┬─────┬───────┬───────╮",
        "│ 23 - 16 │ 15 - 9 │ 8   │ 7 - 1 │ 0     │", "├─────────┼────────┼─────┼───────┼───────┤",
        "│ LEVEL   │ ?      │ ERR │ ?     │ READY │", "├─────────┼────────┼─────┼───────┼───────┤",
        "│ 0x42    │ 0x0    │ 0x1 │ 0x40  │ 0x1   │", "╰─────────┴────────┴─────┴───────┴───────╯",
        ""}},
      {"budget 0 gives every field a table",
       decode(kChip, kStatus, "0xc0420181", {"-w", "0"}),
       {"STATUS // 0x10000000: 0xc0420181",
        "╭──────╮",
        "│ 31   │",
        "├──────┤",
        "│ BUSY │",
        "├──────┤",
        "│ 0x1  │",
        "╰──────╯",
        "╭─────────╮",
        "│ 23 - 16 │",
        "├─────────┤",
        "│ LEVEL   │",
        "├─────────┤",
        "│ 0x42    │",
        "╰─────────╯",
        "╭─────╮",
        "│ 8   │",
        "├─────┤",
        "│ ERR │",
        "├─────┤",
        "│ 0x1 │",
        "╰─────╯",
        "╭───────╮",
        "│ 0     │",
        "├───────┤",
        "│ READY │",
        "├───────┤",
        "│ 0x1   │",
        "╰───────╯",
        ""}},
      {"64-bit fields and value",
       decode(kChip, "0x10000008", "0xfedcba9876543210"),
       {"WIDE // 0x10000008: 0xfedcba9876543210", "╭────────────┬────────────╮",
        "│ 63 - 32    │ 31 - 0     │", "├────────────┼────────────┤", "│ HIGH       │ LOW        │",
        "├────────────┼────────────┤", "│ 0xfedcba98 │ 0x76543210 │", "╰────────────┴────────────╯",
        ""}},
      {"a wide-character name",
       decode(kChip, "0x1000000c", "0x1201"),
       {"LABEL // 0x1000000c: 0x00001201", "╭────────┬───────┬─────╮", "│ 15 - 8 │ 7 - 1 │ 0   │",
        "├────────┼───────┼─────┤", "│ 温度   │ ?     │ OK  │", "├────────┼───────┼─────┤",
        "│ 0x12   │ 0x0   │ 0x1 │", "╰────────┴───────┴─────╯", ""}},
      {"an address above 32 bits in full",
       decode(kChip, "0x123456789", "5"),
       {"HIGHADDR // 0x123456789: 0x00000005", "╭───────╮", "│ 3 - 0 │", "├───────┤", "│ X     │",
        "├───────┤", "│ 0x5   │", "╰───────╯", ""}},
      {"a register with no fields",
       decode(kChip, "0x10000004", "0"),
       {"DATA // 0x10000004: 0x00000000", ""}},
  };
  // Each case must succeed silently: besides the exact output, standard error has to be empty, so
  // a stray note or trace line fails the test as well.
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = run(c.invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, lines(c.expected));
    EXPECT_EQ(result.err, "");
  }
}

// The address comes back in the message padded to eight digits, 0x1234 as 0x00001234, and nothing
// may reach standard output before the error, not even the header line.
TEST(Decode, NotFoundIsAnErrorWithStatusOne) {
  const RunResult result = run(decode(kChip, "0x1234", "0"));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: Couldn't find register @ 0x00001234\n");
}

TEST(Decode, WriteErrorOnStandardOutput) {
  // Two registers take the two output paths: STATUS prints a header and tables, while the one at
  // 0x10000004 has no fields and prints just its header and the closing empty line. A failed write
  // must be noticed in both.
  for (const std::string& addr : {kStatus, std::string("0x10000004")}) {
    SCOPED_TRACE(addr);
    // On Linux every write to /dev/full fails with ENOSPC, error 28, which gives the message
    // below. It needs no disk to be filled.
    const RunResult result = run(decode(kChip, addr, "1").stdout_to("/dev/full"));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, "Error: No space left on device (os error 28)\n");
  }
}

// Standard output and error on one terminal show the order of the writes: the header comes
// before the trace lines of the first table, and each table's trace lines just before it.
TEST(Decode, DebugTraceLinesInOrderWithTheOutput) {
  // The budget of 15 forces two tables, so that the trace lines of the second can be seen to come
  // after the first table is printed. NO_COLOR keeps the header free of escape sequences, which
  // the expected text doesn't have.
  Invocation invocation =
      decode(kChip, kStatus, "0xc0420181", {"-d", "-w", "15"}).set_env("NO_COLOR", "1");
  invocation.on_terminal({80, 24, false, true, true});
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  // The last_bit of a trace line is the lowest bit of the field before it in the same table, and
  // 0x0 for a table's first field. After LEVEL it is 0x10000, bit 16, while ERR has bit 8, so bits
  // 15 to 9 are reported as reserved before ERR. LEVEL starts its table with 0x0 and hence reports
  // no gap after BUSY.
  EXPECT_EQ(result.terminal, on_terminal(lines({
                                 "[DEBUG] Loading HWIO...",
                                 "[TRACE] Done loading",
                                 "STATUS // 0x10000000: 0xc0420181",
                                 "[TRACE] last_bit 0x0, field BUSY mask 0x80000000",
                                 "╭──────╮",
                                 "│ 31   │",
                                 "├──────┤",
                                 "│ BUSY │",
                                 "├──────┤",
                                 "│ 0x1  │",
                                 "╰──────╯",
                                 "[TRACE] last_bit 0x0, field LEVEL mask 0xff0000",
                                 "[TRACE] last_bit 0x10000, field ERR mask 0x100",
                                 "[TRACE] reserved bits before ERR // last_bit 0x10000",
                                 "[TRACE] last_bit 0x100, field READY mask 0x1",
                                 "[TRACE] reserved bits before READY // last_bit 0x100",
                                 "╭─────────┬────────┬─────┬───────┬───────╮",
                                 "│ 23 - 16 │ 15 - 9 │ 8   │ 7 - 1 │ 0     │",
                                 "├─────────┼────────┼─────┼───────┼───────┤",
                                 "│ LEVEL   │ ?      │ ERR │ ?     │ READY │",
                                 "├─────────┼────────┼─────┼───────┼───────┤",
                                 "│ 0x42    │ 0x0    │ 0x1 │ 0x40  │ 0x1   │",
                                 "╰─────────┴────────┴─────┴───────┴───────╯",
                                 "",
                             })));
}

// `output_on_terminal` tells the test whether to read the terminal's text or the pipe's, so it has
// to agree with the output flag inside `terminal`.
struct BudgetCase {
  std::string what;
  Terminal terminal;
  bool output_on_terminal;
  std::vector<std::string> expected;
};

// Without --max-width the budget comes from the first of standard output, input and error
// that is a terminal. NO_COLOR and no TERM keep the output plain on the terminal too.
TEST(Decode, BudgetFromATerminal) {
  // The flags after columns and rows are standard input, output and error, in that order. The
  // expected tables are those of 20 columns; a run that missed the terminal would use 250 and
  // print a single table.
  const std::vector<BudgetCase> cases = {
      {"standard output", {20, 24, false, true, false}, true, kStatusWidth20},
      {"standard input when output is a pipe", {20, 24, true, false, false}, false, kStatusWidth20},
      {"standard error last", {20, 24, false, false, true}, false, kStatusWidth20},
      {"output first, though input is also one", {20, 24, true, true, false}, true, kStatusWidth20},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.what);
    Invocation invocation = decode(kChip, kStatus, "0xc0420181").set_env("NO_COLOR", "1");
    invocation.on_terminal(c.terminal);
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    if (c.output_on_terminal) {
      // What the program writes to a terminal is captured in `terminal` and not in `out`, and the
      // expected text goes through on_terminal before it is compared.
      EXPECT_EQ(result.terminal, on_terminal(lines(c.expected)));
    } else {
      EXPECT_EQ(result.out, lines(c.expected));
    }
  }
}

// Counts the top left corners, of which each table has exactly one. The corner takes several bytes
// in UTF-8, but stepping by a single byte is enough: its sequence can't begin in the middle of a
// character.
std::size_t table_count(const std::string& out) {
  std::size_t count = 0;
  for (std::size_t at = out.find("╭"); at != std::string::npos; at = out.find("╭", at + 1)) {
    ++count;
  }
  return count;
}

// NAMES has two fields whose estimate is exactly 1 + (121 + 3) + (122 + 3) = 250.
TEST(Decode, BudgetOf250WhenNoTerminalTells) {
  // An empty `terminal` means that none of the streams is one. The type is local because only this
  // test needs both the options and an optional terminal.
  struct Case {
    std::string what;
    std::vector<std::string> options;
    std::optional<Terminal> terminal;
    std::size_t tables;
  };
  // An estimate equal to the budget still fits: 250 gives one table and 249 gives two. A terminal
  // reporting 0 columns or 0 rows is passed over for the default of 250. The case without rows
  // proves this with its 80 columns, which would cut the table if they were used.
  const std::vector<Case> cases = {
      {"no terminal", {}, {}, 1},
      {"a budget of 249 cuts", {"-w", "249"}, {}, 2},
      {"a terminal without columns", {}, Terminal{0, 24, false, true, false}, 1},
      {"a terminal without rows", {}, Terminal{80, 0, true, false, false}, 1},
      {"a terminal of 249 columns cuts", {}, Terminal{249, 24, true, false, false}, 2},
      {"a terminal of 250 columns", {}, Terminal{250, 24, true, false, false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Invocation invocation = decode(kChip, "0x10000010", "0", c.options);
    if (c.terminal) invocation.on_terminal(*c.terminal);
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    // The output is on the terminal only if the case has one and its output flag is set; with a
    // terminal on standard input alone it is still read from the pipe. Counting corners makes the
    // test independent of header colours, so NO_COLOR isn't needed.
    EXPECT_EQ(table_count(c.terminal && c.terminal->out ? result.terminal : result.out), c.tables);
  }
}

TEST(Decode, MaxWidthOverridesTheTerminal) {
  // The 20 columns would cut STATUS into two tables, as in BudgetFromATerminal; the single table
  // expected here shows that -w is taken in their place.
  Invocation invocation =
      decode(kChip, kStatus, "0xc0420181", {"-w", "250"}).set_env("NO_COLOR", "1");
  invocation.on_terminal({20, 24, false, true, false});
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.terminal, on_terminal(lines(kStatusOneTable)));
}

// STATUS = 0x40420100: BUSY 0, the gap above LEVEL 0x40, LEVEL 0x42, ERR 1, READY 0 and the
// other gaps 0. Markers: <B> bold, <G> colour 10, <r> colour 9, <W> colour 7, <R> reset.
const std::vector<std::string> kStatusStyled = {
    "<H>",
    "╭──────┬─────────┬─────────┬────────┬─────┬───────┬───────╮",
    "│ <B>31  <R> │ <B>30 - 24<R> │ <B>23 - 16<R> │ <B>15 - 9<R> │ <B>8  <R> │ <B>7 - 1<R> │ "
    "<B>0    <R> │",
    "├──────┼─────────┼─────────┼────────┼─────┼───────┼───────┤",
    "│ <W>BUSY<R> │ ?      <R> │ <G>LEVEL  <R> │ ?     <R> │ <G>ERR<R> │ ?    <R> │ "
    "<W>READY<R> │",
    "├──────┼─────────┼─────────┼────────┼─────┼───────┼───────┤",
    "│ <W>0x0 <R> │ <r>0x40   <R> │ <G>0x42   <R> │ <W>0x0   <R> │ <G>0x1<R> │ <W>0x0  <R> │ "
    "<W>0x0  <R> │",
    "╰──────┴─────────┴─────────┴────────┴─────┴───────┴───────╯",
    "",
};
// The two forms of the header for the same register and value. In the coloured one the name, the
// address and the value each have their own sequence and reset, while the " // " and ": " between
// them stay plain.
const std::string kPlainHeader = "STATUS // 0x10000000: 0x40420100";
const std::string kColouredHeader =
    "\x1b[1;34mSTATUS\x1b[0m // \x1b[1;94m0x10000000\x1b[0m: \x1b[94m0x40420100\x1b[0m";

// The built-in description has eight colours, so the bright ones lose 8: colour 10 becomes 2,
// written 32, and colour 9 becomes 1, written 31. Compare SystemEntryForXterm256color, where they
// stay 92 and 91.
const std::vector<std::pair<std::string, std::string>> kBuiltinSequences = {
    {"<B>", "\x1b[1m"},  {"<G>", "\x1b[32m"}, {"<r>", "\x1b[31m"},
    {"<W>", "\x1b[37m"}, {"<R>", "\x1b[0m"},
};
// Removes the style markers and leaves the padding between them, so "<B>31  <R>" becomes "31  "
// and the columns keep their widths in a plain table.
const std::vector<std::pair<std::string, std::string>> kNoSequences = {
    {"<B>", ""}, {"<G>", ""}, {"<r>", ""}, {"<W>", ""}, {"<R>", ""},
};

// A directory holding no terminfo entries, for the built-in description.
class DecodeStyled : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer of this string and the
    // result is read back from it. Each test gets a new directory, and tests running at the same
    // time don't share one.
    std::string pattern = (std::filesystem::temp_directory_path() / "hexlore-ti-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Set only after the directory exists, because TearDown removes whatever `dir_` names, with
    // all its contents.
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The STATUS decode on a terminal (all three streams) with TERM=xterm and no entry.
  Invocation builtin_xterm(const std::string& value) const {
    Invocation invocation = decode(kChip, kStatus, value);
    // Both variables lead to the empty directory, so that an xterm entry installed on the machine
    // can't take the place of the built-in description and change the sequences.
    invocation.set_env("TERM", "xterm")
        .set_env("TERMINFO", dir_.string())
        .set_env("TERMINFO_DIRS", dir_.string());
    // 200 columns hold STATUS in one table, whose estimate is 1 + 7 + 8 + 6 + 8 = 30, as
    // kStatusStyled requires.
    invocation.on_terminal({200, 50});
    return invocation;
  }

  std::filesystem::path dir_;
};

// Fills in the header and the styles separately, because the program switches them separately: a
// test can pair a coloured header with plain cells or the reverse. on_terminal comes last, over
// the finished text.
std::string styled_status(const std::string& header,
                          const std::vector<std::pair<std::string, std::string>>& sequences) {
  std::vector<std::pair<std::string, std::string>> markers = {{"<H>", header}};
  markers.insert(markers.end(), sequences.begin(), sequences.end());
  return on_terminal(with_sequences(lines(kStatusStyled), markers));
}

TEST_F(DecodeStyled, BuiltinSequencesForXterm) {
  const RunResult result = run(builtin_xterm("0x40420100"));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.terminal, styled_status(kColouredHeader, kBuiltinSequences));
}

TEST_F(DecodeStyled, NoColorTurnsOffTheHeaderOnlyAndCliColorZeroToo) {
  // NO_COLOR is given an empty value on purpose: being set is what counts, not what it holds.
  // CLICOLOR, on the other hand, is tested with the value 0. In both runs the cells keep their
  // sequences, since those depend on TERM.
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"NO_COLOR", ""}, {"CLICOLOR", "0"}}) {
    SCOPED_TRACE(name);
    const RunResult result = run(builtin_xterm("0x40420100").set_env(name, value));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.terminal, styled_status(kPlainHeader, kBuiltinSequences));
  }
}

TEST_F(DecodeStyled, UnlistedTypeWithoutEntryIsPlain) {
  // Replaces the TERM of builtin_xterm but keeps its empty terminfo directory. No entry is found
  // and the built-in description doesn't cover this type, so the cells are plain, while the
  // header, which doesn't depend on the entry, keeps its colours.
  Invocation invocation = builtin_xterm("0x40420100").set_env("TERM", "xterm-256color");
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.terminal, styled_status(kColouredHeader, kNoSequences));
}

// Not a DecodeStyled test, because that fixture hides the installed entries which this one reads.
// It depends on the machine and is skipped if none of the three directories has the entry.
TEST(Decode, SystemEntryForXterm256color) {
  bool installed = false;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    installed = installed || std::filesystem::exists(std::string(dir) + "/x/xterm-256color");
  }
  if (!installed) GTEST_SKIP() << "no xterm-256color entry installed";
  Invocation invocation = decode(kChip, kStatus, "0x40420100").set_env("TERM", "xterm-256color");
  invocation.on_terminal({200, 50});
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  // That entry has 256 colours: 10 and 9 stay bright; its reset also selects the charset.
  EXPECT_EQ(result.terminal, styled_status(kColouredHeader, {{"<B>", "\x1b[1m"},
                                                             {"<G>", "\x1b[92m"},
                                                             {"<r>", "\x1b[91m"},
                                                             {"<W>", "\x1b[37m"},
                                                             {"<R>", "\x1b(B\x1b[m"}}));
}

// `header` is the only part of the expected output that differs between the cases, and
// `on_terminal` selects the capture to compare with.
struct PlainCase {
  std::string what;
  Invocation invocation;
  bool on_terminal;
  std::string header;
};

// Cells stay plain without TERM on a terminal and whatever TERM says on a pipe; the header
// follows its own switch.
TEST(Decode, PlainCellsAndTheHeaderSwitch) {
  // Takes and returns the invocation by value, so that a terminal can be added within the list of
  // cases, where a separate statement isn't possible.
  const auto with_terminal = [](Invocation invocation) {
    invocation.on_terminal({200, 50});
    return invocation;
  };
  // For the header, CLICOLOR_FORCE=1 comes before everything else, even NO_COLOR and a pipe.
  // CLICOLOR_FORCE=0 has no effect: the header is coloured on a terminal and plain on a pipe, as
  // without it. Forcing colours doesn't reach the cells, which stay plain on a pipe even with
  // TERM=xterm.
  const std::vector<PlainCase> cases = {
      {"no TERM on a terminal", with_terminal(decode(kChip, kStatus, "0x40420100")), true,
       kColouredHeader},
      {"CLICOLOR=0 on a terminal",
       with_terminal(decode(kChip, kStatus, "0x40420100").set_env("CLICOLOR", "0")), true,
       kPlainHeader},
      {"CLICOLOR_FORCE=0 on a terminal",
       with_terminal(decode(kChip, kStatus, "0x40420100").set_env("CLICOLOR_FORCE", "0")), true,
       kColouredHeader},
      {"TERM on a pipe", decode(kChip, kStatus, "0x40420100").set_env("TERM", "xterm"), false,
       kPlainHeader},
      {"CLICOLOR_FORCE=1 on a pipe",
       decode(kChip, kStatus, "0x40420100").set_env("TERM", "xterm").set_env("CLICOLOR_FORCE", "1"),
       false, kColouredHeader},
      {"CLICOLOR_FORCE=1 beats NO_COLOR",
       decode(kChip, kStatus, "0x40420100").set_env("CLICOLOR_FORCE", "1").set_env("NO_COLOR", "1"),
       false, kColouredHeader},
      {"CLICOLOR_FORCE=0 on a pipe",
       decode(kChip, kStatus, "0x40420100").set_env("CLICOLOR_FORCE", "0"), false, kPlainHeader},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = run(c.invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    std::vector<std::pair<std::string, std::string>> markers = {{"<H>", c.header}};
    // The header goes in first and the style markers are then erased, leaving one plain table for
    // every case. It is one table on a pipe with the budget of 250 and on the terminal with 200
    // columns.
    markers.insert(markers.end(), kNoSequences.begin(), kNoSequences.end());
    const std::string expected = with_sequences(lines(kStatusStyled), markers);
    if (c.on_terminal) {
      EXPECT_EQ(result.terminal, on_terminal(expected));
    } else {
      EXPECT_EQ(result.out, expected);
    }
  }
}

}  // namespace
}  // namespace hexlore::testing
