// The pairs and line views through the binary: the pairs that parse and dump write are read
// back by parse and by a dump of pairs as the same values, diff writes the after snapshot,
// print refuses both views, and the line view in decode, encode, diff and the session, on a
// pipe and on a terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/run.hpp"
#include "support/temp_dir.hpp"

namespace hexlore::testing {
namespace {

const std::string kRp2040 = HEXLORE_EXAMPLES "/rp2040.json";
const std::string kDumps = HEXLORE_TEST_DATA "/dump/";
const std::string kBase = "0x40034000";
// GPIO.CTRL at 0x40014004 (FUNCSEL 4-0 with named values, OEOVER 13-12).
const std::string kChip = HEXLORE_TEST_DATA "/views/chip.json";
// P\u009b.R\x1b[31m at 0x1000 with the field F\x7f.
const std::string kHostile = HEXLORE_TEST_DATA "/views/hostile.json";

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// hexlore -j `json` `top`... `command`..., which must succeed with nothing on standard error;
// its standard output.
std::string output_of(const std::vector<std::string>& top, const std::vector<std::string>& command,
                      const std::string& json = kRp2040) {
  const RunResult result = run(hexlore(joined(joined({"-j", json}, top), command)));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  return result.out;
}

class Snapshots : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) const {
    return dir_.write(name, bytes);
  }

  TempDir dir_{"line_views_e2e"};
};

// Pairs in the spellings parse takes come out in the one form, which parse reads back as
// the same values.
TEST_F(Snapshots, ParseWritesPairsThatItReadsBackAsTheSameValues) {
  const std::string typed = write("typed.txt",
                                  "4003402C 70\n"
                                  "\n"
                                  "  0x40034030,, 301  \n"
                                  "40034018:90\n"
                                  "0x40034000/1234567890\n");
  const std::string snapshot = output_of({"-f", "pairs"}, {"parse", typed});
  EXPECT_EQ(snapshot,
            "0x4003402c 0x00000070\n"
            "0x40034030 0x00000301\n"
            "0x40034018 0x00000090\n"
            "0x40034000 0x1234567890\n");
  const std::string again = write("snapshot.txt", snapshot);
  EXPECT_EQ(output_of({"-f", "pairs"}, {"parse", again}), snapshot);
  EXPECT_EQ(output_of({"-f", "json"}, {"parse", again}),
            output_of({"-f", "json"}, {"parse", typed}));
}

// A dump in any form gives the snapshot of the registers it holds, which a dump of pairs
// and parse read back as the same values.
TEST_F(Snapshots, DumpWritesPairsThatADumpOfPairsReadsBack) {
  const std::vector<std::vector<std::string>> forms = {
      {kDumps + "uart0.openocd"},
      {"--base", kBase, kDumps + "uart0.xxd"},
      {"--base", kBase, kDumps + "uart0.bin"},
      {kDumps + "uart0.srec"},
      {"--endian", "big", kDumps + "uart0.gdb"},
  };
  for (const std::vector<std::string>& form : forms) {
    SCOPED_TRACE(form.back());
    const std::string snapshot = output_of({"-f", "pairs"}, joined({"dump"}, form));
    ASSERT_NE(snapshot, "");
    const std::string file = write("snapshot.pairs", snapshot);
    EXPECT_EQ(output_of({"-f", "pairs"}, {"dump", "--input", "pairs", file}), snapshot);
    EXPECT_EQ(output_of({"-f", "pairs"}, {"parse", file}), snapshot);
    EXPECT_EQ(output_of({"-f", "json"}, {"dump", "--input", "pairs", file}),
              output_of({"-f", "json"}, joined({"dump"}, form)));
  }
  // The block in the test data's own file of pairs, written as the view writes them.
  std::ifstream listed(kDumps + "uart0.pairs", std::ios::binary);
  const std::string pairs{std::istreambuf_iterator<char>(listed), {}};
  EXPECT_EQ(output_of({"-f", "pairs"}, {"dump", kDumps + "uart0.openocd"}), pairs);
}

// The UART0 block after UARTLCR_H and UARTCR were written, UARTIMSC (0x40034038) left out
// and UARTDMACR (0x40034048) added.
const std::string kAfter =
    "0x40034000 0x8ccc6ff2\n0x40034004 0x00000000\n0x40034018 0x00000090\n"
    "0x40034020 0x00000000\n0x40034024 0x00000000\n0x40034028 0x00000000\n"
    "0x4003402c 0xae634ad4\n0x40034030 0x00000301\n0x40034034 0x00000012\n"
    "0x4003403c 0x450eb7aa\n0x40034048 0x00000003\n";

// The pairs of a diff are the after values of the registers that differ, a snapshot that
// parse reads again; a register the after dump lacks has none.
TEST_F(Snapshots, DiffWritesTheAfterSnapshot) {
  const std::string after = write("after.pairs", kAfter);
  const std::string changes = output_of({"-f", "pairs"}, {"diff", kDumps + "uart0.pairs", after});
  EXPECT_EQ(changes,
            "0x4003402c 0xae634ad4\n"
            "0x40034030 0x00000301\n"
            "0x40034048 0x00000003\n");
  EXPECT_EQ(output_of({"-f", "pairs"}, {"parse", write("changes.pairs", changes)}), changes);
  // Against itself nothing differs.
  EXPECT_EQ(output_of({"-f", "pairs"}, {"diff", after, after}), "");
}

TEST_F(Snapshots, TheLineOfADiffGivesTheChangedFieldsAndMarksAMissingSide) {
  const std::string after = write("after.pairs", kAfter);
  EXPECT_EQ(output_of({"-f", "line"}, {"diff", kDumps + "uart0.pairs", after}),
            "UART0.UARTLCR_H 0x4003402c = 0xae634acc→0xae634ad4 FEN=0x0→0x1 STP2=0x1→0x0\n"
            "UART0.UARTCR 0x40034030 = 0x00000300→0x00000301 UARTEN=0x0→0x1\n"
            "UART0.UARTIMSC 0x40034038 = 0x00000000 (after: none) OEIM=0x0 BEIM=0x0 PEIM=0x0 "
            "FEIM=0x0 RTIM=0x0 TXIM=0x0 RXIM=0x0 DSRMIM=0x0 DCDMIM=0x0 CTSMIM=0x0 RIMIM=0x0\n"
            "UART0.UARTDMACR 0x40034048 = 0x00000003 (before: none) DMAONERR=0x0 TXDMAE=0x1 "
            "RXDMAE=0x1\n");
}

// A listing has no values to show: print refuses the two views before it lists anything, and
// the listing views stay as they were.
TEST(PrintCommand, RefusesTheViewsOfValues) {
  for (const std::string format : {"pairs", "line"}) {
    SCOPED_TRACE(format);
    for (const std::string pattern : {"CTRL", "", "["}) {
      const RunResult result = run(hexlore({"-j", kChip, "-f", format, "print", pattern}));
      EXPECT_EQ(result.exit_code, 1) << result;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "Error: print lists no values for the " + format +
                                " format to show; use table, fields or json\n");
    }
  }
  EXPECT_EQ(output_of({"-f", "fields"}, {"print", "CTRL"}, kChip),
            "0x40014004  GPIO.CTRL\n0x40034000  UART.CTRL\n");
}

// Every command that shows one value writes the same line for it.
TEST(LineView, DecodeAndEncodeWriteOneLinePerRegister) {
  const std::string line = "GPIO.CTRL 0x40014004 = 0x00002002 OEOVER=0x2 FUNCSEL=uart0_tx\n";
  EXPECT_EQ(output_of({"-f", "line"}, {"decode", "0x40014004", "0x2002"}, kChip), line);
  EXPECT_EQ(output_of({"--format", "line"}, {"decode", "GPIO.CTRL", "8194"}, kChip), line);
  EXPECT_EQ(
      output_of({"-f", "line"}, {"encode", "GPIO.CTRL", "OEOVER=2", "FUNCSEL=uart0_tx"}, kChip),
      line);
  EXPECT_EQ(output_of({"-f", "pairs"}, {"encode", "GPIO.CTRL", "OEOVER=2", "FUNCSEL=2"}, kChip),
            "0x40014004 0x00002002\n");
}

// --color always colours the line as the fields view is coloured, the cells from the
// built-in description without TERM; the pairs stay plain whatever colour is asked for.
TEST(LineView, ColouredOnlyWhenColourIsOn) {
  EXPECT_EQ(
      output_of({"-f", "line", "--color", "always"}, {"decode", "0x40014004", "0x2002"}, kChip),
      "\x1b[1;34mGPIO.CTRL\x1b[0m \x1b[1;94m0x40014004\x1b[0m = \x1b[94m0x00002002\x1b[0m "
      "OEOVER=\x1b[32m0x2\x1b[0m FUNCSEL=\x1b[32muart0_tx\x1b[0m\n");
  for (const std::vector<std::string>& top : std::vector<std::vector<std::string>>{
           {"-f", "pairs", "--color", "always"}, {"-f", "pairs"}}) {
    Invocation invocation =
        hexlore(joined(joined({"-j", kChip}, top), {"decode", "0x40014004", "0x2002"}));
    invocation.set_env("CLICOLOR_FORCE", "1").set_env("TERM", "xterm").on_terminal();
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.terminal, on_terminal("0x40014004 0x00002002\n")) << result;
  }
}

// On a terminal the names are escaped; into a pipe they go as they are.
TEST(LineView, NamesAreEscapedOnATerminal) {
  Invocation invocation = hexlore({"-j", kHostile, "-f", "line", "decode", "0x1000", "1"});
  invocation.set_env("NO_COLOR", "1").on_terminal();
  const RunResult terminal = run(invocation);
  EXPECT_EQ(terminal.exit_code, 0) << terminal;
  EXPECT_EQ(terminal.terminal,
            on_terminal("P\\x9b.R\\x1b[31m 0x00001000 = 0x00000001 F\\x7f=0x1\n"));
  EXPECT_EQ(output_of({"-f", "line"}, {"decode", "0x1000", "1"}, kHostile),
            "P\xc2\x9b.R\x1b[31m 0x00001000 = 0x00000001 F\x7f=0x1\n");
}

// The session decodes each pair typed at the prompt into its line.
TEST(LineView, TheSessionWritesALinePerPair) {
  Invocation invocation = hexlore({"-j", kChip, "-f", "line"});
  invocation.set_env("NO_COLOR", "1").on_terminal({80, 24, true, true, false});
  const std::string line = "GPIO.CTRL 0x40014004 = 0x00000001 OEOVER=0x0 FUNCSEL=spi0_rx\n";
  invocation.steps = {{"›", "40014004 1\r"}, {"FUNCSEL=spi0_rx", ""}, {"›", "q\r"}};
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_NE(result.terminal.find(on_terminal(line)), std::string::npos) << result;
}

}  // namespace
}  // namespace hexlore::testing
