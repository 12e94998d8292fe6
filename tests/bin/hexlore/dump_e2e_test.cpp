// The dump subcommand through the binary: one block of real RP2040 registers written in every
// form and layout the tools have decodes exactly as parse decodes the same values; repeats,
// endians, captures as a terminal shows them, registers that lie partly in the dump, the notes
// of what was passed over, --base on the forms it moves and refused by the others, and every
// kind of bad dump, named by its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dump_fixture.hpp"

namespace hexlore::testing {
namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FormCase {
  std::string file;
  std::vector<std::string> options;  // besides the file
};

// Every form of the same 64 bytes, with and without --input.
const std::vector<FormCase> kForms = {
    {"uart0.openocd", {}},
    {"uart0-mdb.openocd", {}},
    {"uart0.gdb", {}},
    {"uart0-bytes.gdb", {}},
    {"uart0.jlink", {}},
    {"uart0-mem16.jlink", {}},
    {"uart0.xxd", {"--base", kBase}},
    {"uart0.hexdump", {"--base", kBase}},
    {"uart0.ihex", {}},
    {"uart0.srec", {}},
    {"uart0.bin", {"--base", kBase}},
    {"uart0.pairs", {}},
    {"uart0.openocd", {"--input", "openocd"}},
    {"uart0.xxd", {"--input", "xxd", "--base", kBase}},
    {"uart0.bin", {"--input", "binary", "--base", "1073954816"}},
    {"uart0.pairs", {"--input", "pairs"}},
    // xxd -e in groups of four and eight, its text column showing the order; xxd in groups of
    // four and in lines of eight bytes.
    {"uart0-e.xxd", {"--base", kBase}},
    {"uart0-e8.xxd", {"--base", kBase}},
    {"uart0-e.xxd", {"--input", "xxd-e", "--base", kBase}},
    {"uart0-g4.xxd", {"--base", kBase}},
    {"uart0-c8.xxd", {"--base", kBase}},
    // As the terminal shows them: the command before the output, a prompt after it, and
    // gdb's decimal words.
    {"uart0-capture.gdb", {}},
    {"uart0-decimal.gdb", {}},
    {"uart0-capture.jlink", {}},
    {"uart0-capture.openocd", {}},
    // Values are laid into memory in the order --endian gives, so a display of words reads
    // the same in either order; bytes do not.
    {"uart0.openocd", {"--endian", "big"}},
    {"uart0.gdb", {"--endian", "big"}},
    {"uart0-be.bin", {"--endian", "big", "--base", kBase}},
};

TEST(DumpForms, DecodeAsParseDecodesTheSameValuesInEveryView) {
  for (const std::vector<std::string>& view :
       {std::vector<std::string>{}, {"-f", "fields"}, {"-f", "json"}}) {
    const std::string expected = parse(kDumps + "uart0.pairs", view).out;
    ASSERT_NE(expected.find("UARTLCR_H"), std::string::npos);
    for (const FormCase& form : kForms) {
      const RunResult result = dump(kDumps + form.file, form.options, view);
      EXPECT_EQ(result.exit_code, 0) << form.file << "\n" << result;
      EXPECT_EQ(result.out, expected) << form.file << " " << ::testing::PrintToString(form.options);
      EXPECT_EQ(result.err, "") << form.file;
    }
  }
}

TEST_F(DumpFiles, BytesReadInTheOtherOrderGiveTheSwappedValues) {
  const std::string swapped = write("swapped.pairs",
                                    "0x40034000 0xf26fcc8c\n0x40034004 0\n0x40034018 0x90000000\n"
                                    "0x40034020 0\n0x40034024 0\n0x40034028 0\n"
                                    "0x4003402c 0xcc4a63ae\n0x40034030 0x00030000\n"
                                    "0x40034034 0x12000000\n0x40034038 0\n0x4003403c 0xaab70e45\n");
  const RunResult result =
      dump(kDumps + "uart0.bin", {"--base", kBase, "--endian", "big"}, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, parse(swapped, {"-f", "json"}).out);
}

TEST_F(DumpFiles, StarLinesOfHexdumpRepeatTheLineBefore) {
  // 0x40034000 to 0x4003403f: the first 32 bytes one line repeated, then the registers.
  const std::string text =
      "00000000  01 00 00 00 01 00 00 00  01 00 00 00 01 00 00 00  |................|\n"
      "*\n"
      "00000020  00 00 00 00 00 00 00 00  00 00 00 00 cc 4a 63 ae  |.............Jc.|\n"
      "00000030  00 03 00 00 12 00 00 00  00 00 00 00 aa b7 0e 45  |...............E|\n"
      "00000040\n";
  const std::string pairs = write("star.pairs",
                                  "40034000 1\n40034004 1\n40034018 1\n40034020 0\n40034024 0\n"
                                  "40034028 0\n4003402c ae634acc\n40034030 300\n40034034 12\n"
                                  "40034038 0\n4003403c 450eb7aa\n");
  const RunResult result = dump(write("star.hexdump", text), {"--base", kBase}, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, parse(pairs, {"-f", "json"}).out);

  // A repeat that runs to the length line at the end.
  const std::string tail =
      "00000000  00 03 00 00 00 03 00 00  00 03 00 00 00 03 00 00  |................|\n"
      "*\n"
      "00000040\n";
  const RunResult repeated =
      dump(write("tail.hexdump", tail), {"--base", "0x40034030"}, {"-f", "json"});
  EXPECT_EQ(repeated.exit_code, 0) << repeated;
  const std::string tail_pairs = write("tail.pairs",
                                       "40034030 300\n40034034 300\n40034038 300\n"
                                       "4003403c 300\n40034040 300\n40034044 300\n"
                                       "40034048 300\n");
  EXPECT_EQ(repeated.out, parse(tail_pairs, {"-f", "json"}).out);
}

TEST_F(DumpFiles, OnlyRegistersWhollyInTheDumpAreDecodedAndTheRestIsLogged) {
  // Six bytes: UARTDR whole, UARTRSR half; then UARTFR with the bytes before it in no
  // register.
  const std::string text =
      "0x40034000:\t0x8ccc6ff2\n"
      "0x40034004:\t0x0001\n"
      "0x40034010:\t0x00000000\t0x00000000\t0x00000090\n";
  const std::string pairs = write("whole.pairs", "40034000 8ccc6ff2\n40034018 90\n");
  const std::string file = write("half.gdb", text);
  const RunResult result = dump(file, {}, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, parse(pairs, {"-f", "json"}).out);
  // The status is 0, so the register left out is named once the others are decoded.
  EXPECT_EQ(result.err, "Passed over 1 register only partly in the dump: UART0.UARTRSR\n");

  const RunResult logged = dump(file, {}, {"-d", "-f", "json"});
  EXPECT_EQ(logged.out, result.out);
  EXPECT_NE(logged.err.find("UARTRSR at 0x40034004 lies only partly in the dump"),
            std::string::npos)
      << logged.err;
  EXPECT_NE(logged.err.find("Bytes 0x40034010 to 0x40034017 lie in no register"), std::string::npos)
      << logged.err;
}

TEST_F(DumpFiles, OfTwoRegistersAtOneAddressTheOneDecodeFindsIsShown) {
  const std::string chip = write("twins.json", R"({"name":"twins","peripherals":[
    {"name":"TIMER0","addr":4096,"registers":[{"name":"CTRL","addr":4096,"offset":0,"width":16,
      "reset_value":0,"perm":"ReadWrite","fields":[{"name":"EN","mask":1,"values":[]}]}]},
    {"name":"TIMER0_ALIAS","addr":4096,"registers":[{"name":"CTRL_ALIAS","addr":4096,
      "offset":0,"width":32,"reset_value":0,"perm":"Read","fields":[]}]}]})");
  const RunResult decoded = run(hexlore({"-j", chip, "-f", "json", "decode", "0x1000", "0x8001"}));
  ASSERT_EQ(decoded.exit_code, 0) << decoded;
  // The register found is 16 bits wide, so only two of the four bytes are its value.
  const RunResult result =
      dump(write("twins.xxd", "00001000: 0180 ffff  ....\n"), {}, {"-f", "json"}, chip);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, decoded.out);
}

TEST_F(DumpFiles, ALaterPairForAnAddressWins) {
  const RunResult result =
      dump(write("twice.pairs", "40034018 1\n40034000 2\n40034018 90\n"), {}, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out,
            parse(write("once.pairs", "40034000 2\n40034018 90\n"), {"-f", "json"}).out);
}

TEST_F(DumpFiles, StandardInputIsReadForADash) {
  std::ifstream in(kDumps + "uart0.srec", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const RunResult result = run(hexlore({"-j", kChip, "-f", "json", "dump", "-"}).with_input(text));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, parse(kDumps + "uart0.pairs", {"-f", "json"}).out);
}

struct BadDump {
  std::string name;
  std::string text;
  std::vector<std::string> options;
  std::string error;  // the whole of standard error, NAME standing for the file's path
};

TEST_F(DumpFiles, ABadDumpIsOneErrorLineAndPrintsNothing) {
  const std::vector<BadDump> cases = {
      {"misfit.openocd",
       "0x40034000: 00000001 \n0x40034004: 0001 00000002 \n",
       {},
       "Error: Reading NAME failed on line 1: '0x40034004: 0001 00000002 ': it does not "
       "fit the openocd form\n"},
      {"later.xxd",
       "00000000: 0100 0000  ....\n\n0x40034004 0x1\n",
       {"--base", kBase},
       "Error: Reading NAME failed on line 2: '0x40034004 0x1': it does not fit the xxd "
       "form\n"},
      {"checksum.ihex",
       ":020000044003B7\n:044000000100000000\n:00000001FF\n",
       {},
       "Error: Reading NAME failed on line 1: ':044000000100000000': the checksum of this "
       "record is 0xbb, its last byte says 0x00\n"},
      {"checksum.srec",
       "S30940034000010000007F\n",
       {},
       "Error: Reading NAME failed on line 0: 'S30940034000010000007F': the checksum of "
       "this record is 0x72, its last byte says 0x7f\n"},
      {"truncated.ihex",
       ":0440000001000000\n",
       {},
       "Error: Reading NAME failed on line 0: ':0440000001000000': the record is "
       "truncated\n"},
      {"truncated.srec",
       "S309400340000100\n",
       {},
       "Error: Reading NAME failed on line 0: 'S309400340000100': the record is "
       "truncated\n"},
      {"conflict.gdb",
       "0x40034000:\t0x00000001\n0x40034002:\t0x0002\n",
       {},
       "Error: Reading NAME failed on line 1: '0x40034002:\t0x0002': 0x40034002 holds 0x00 "
       "from an earlier line, this one gives 0x02\n"},
      {"past.jlink",
       "FFFFFFFFFFFFFFFC = 00000001 00000002 \n",
       {},
       "Error: Reading NAME failed on line 0: 'FFFFFFFFFFFFFFFC = 00000001 00000002 ': its "
       "addresses pass 2^64\n"},
      {"past.xxd",
       "00000010: 0100 0000  ....\n",
       {"--base", "0xfffffffffffffff0"},
       "Error: Reading NAME failed on line 0: '00000010: 0100 0000  ....': its addresses "
       "pass 2^64\n"},
      {"nobase.bin",
       std::string("\x01\0\0\0", 4),
       {},
       "Error: NAME: A binary dump needs --base, the address of its first byte\n"},
      {"empty.xxd",
       "00000000: 0100 0000  ....\n",
       {},
       "Error: NAME: No register lies in the dump (0x00000000 to 0x00000003)\n"},
      {"open.hexdump",
       "00000000  01 00 00 00 01 00 00 00  01 00 00 00 01 00 00 00  |................|\n*\n",
       {"--base", kBase},
       "Error: Reading NAME failed at its end: a line \"*\" with no offset after it to end "
       "the repeat\n"},
      {"bad.pairs",
       "40034000 1\n40034004\n",
       {},
       "Error: Reading NAME failed on line 1: '40034004': Only two values expected\n"},
  };
  for (const BadDump& bad : cases) {
    const std::string file = write(bad.name, bad.text);
    const RunResult result = dump(file, bad.options);
    EXPECT_EQ(result.exit_code, 1) << bad.name << "\n" << result;
    EXPECT_EQ(result.out, "") << bad.name;
    std::string error = bad.error;
    error.replace(error.find("NAME"), 4, file);
    EXPECT_EQ(result.err, error) << bad.name;
  }
  const RunResult missing = dump(path("missing"));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err,
            "Error: " + path("missing") + ": No such file or directory (os error 2)\n");
  // Standard input is named as such.
  const RunResult piped =
      run(hexlore({"-j", kChip, "dump", "-"}).with_input("0x40034000: 01 \n0x40034001 = 02 \n"));
  EXPECT_EQ(piped.exit_code, 1);
  EXPECT_EQ(piped.err,
            "Error: Reading standard input failed on line 1: '0x40034001 = 02 ': it does not fit "
            "the openocd form\n");
}

// What was passed over is said once the registers are decoded; -d names each line.
TEST_F(DumpFiles, NotesSayWhatWasPassedOver) {
  const std::string expected = parse(kDumps + "uart0.pairs", {"-f", "json"}).out;
  const RunResult unreadable = dump(kDumps + "uart0-unreadable.gdb", {}, {"-f", "json"});
  EXPECT_EQ(unreadable.exit_code, 0) << unreadable;
  EXPECT_EQ(unreadable.out, expected);
  EXPECT_EQ(unreadable.err,
            "Passed over 2 lines of the dump that hold no memory (-d names them)\n");
  const RunResult named = dump(kDumps + "uart0-unreadable.gdb", {}, {"-d", "-f", "json"});
  for (const std::string& line :
       {"Line 0 of " + kDumps + "uart0-unreadable.gdb holds no memory: '0x00000028 in ?? ()'",
        "Line 6 of " + kDumps +
            "uart0-unreadable.gdb holds no memory: 'Cannot access memory at address "
            "0x40034040'"}) {
    EXPECT_NE(named.err.find(line), std::string::npos) << named.err;
  }

  // Other words of the terminal: the first line that fits no form is the error, unless -i
  // passes over such lines and counts them.
  const std::string capture =
      write("session.openocd",
            "Open On-Chip Debugger\n" + contents(kDumps + "uart0-capture.openocd") + "> exit\n");
  const RunResult refused = dump(capture, {}, {"-f", "json"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "Error: Reading " + capture +
                " failed on line 0: 'Open On-Chip Debugger': it fits none of the "
                "forms openocd, gdb, jlink, xxd, hexdump, ihex, srec, jsonl and pairs\n");
  const RunResult ignored = dump(capture, {"-i"}, {"-f", "json"});
  EXPECT_EQ(ignored.exit_code, 0) << ignored;
  EXPECT_EQ(ignored.out, expected);
  EXPECT_EQ(ignored.err, "Passed over 2 lines of the dump that do not fit the openocd form\n");
  const RunResult long_name = dump(capture, {"--ignore-failure"}, {"-f", "json"});
  EXPECT_EQ(long_name.out, expected);

  // Groups of four that neither the text column nor a short group tells the order of.
  const RunResult unsure = dump(kDumps + "words-g4.xxd", {"--base", kBase}, {"-f", "json"});
  EXPECT_EQ(unsure.exit_code, 0) << unsure;
  EXPECT_EQ(unsure.err,
            "xxd groups read in memory order; give --input xxd-e for a dump made with xxd -e\n");
  const RunResult given =
      dump(kDumps + "words-g4.xxd", {"--input", "xxd", "--base", kBase}, {"-f", "json"});
  EXPECT_EQ(given.err, "");
  EXPECT_EQ(given.out, unsure.out);
  // Made with xxd -e, the same words read as words when the form says so.
  const RunResult words =
      dump(kDumps + "words-e.xxd", {"--input", "xxd-e", "--base", kBase}, {"-f", "json"});
  EXPECT_EQ(words.err, "");
  EXPECT_EQ(words.out, given.out);
}

// A text that no form fits is refused: read as pairs, the lines of these tools would give
// their first two numbers, and registers would vanish.
TEST_F(DumpFiles, ATextOfNoFormIsRefusedWithTheFormsTried) {
  const std::string tried =
      "': it fits none of the forms openocd, gdb, jlink, xxd, hexdump, ihex, "
      "srec, jsonl and pairs\n";
  const std::string damaged = write(
      "damaged.hexdump", "00000000  f2 6f cc 8c 00 00 00 00  00 00 00 00 00 00 00 00  |.o......\n" +
                             contents(kDumps + "uart0.hexdump").substr(79));
  for (const auto& [file, line] :
       {std::pair<std::string, std::string>{
            kDumps + "uart0.od",
            "000000 f2 6f cc 8c 00 00 00 00 00 00 00 00 00 00 00 00  >.o..............<"},
        {kDumps + "uart0-plain.hexdump", "0000000 6ff2 8ccc 0000 0000 0000 0000 0000 0000"},
        {damaged, "00000000  f2 6f cc 8c 00 00 00 00  00 00 00 00 00 00 00 00  |.o......"}}) {
    const RunResult result = dump(file, {"--base", kBase});
    EXPECT_EQ(result.exit_code, 1) << file;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Reading " + file + " failed on line 0: '" + line + tried);
  }
  // A line a hundred thousand bytes long is quoted in part.
  const RunResult long_line = dump(write("long.txt", std::string(100000, 'z') + "\n"));
  EXPECT_EQ(long_line.exit_code, 1);
  EXPECT_EQ(long_line.err, "Error: Reading " + path("long.txt") + " failed on line 0: '" +
                               std::string(200, 'z') + "…" + tried);
}

// --base moves the offsets of a file; a debugger's display shows the addresses it read, and
// a base for it is refused rather than passed over.
TEST_F(DumpFiles, TheBaseMovesFilesAndIsRefusedForCaptures) {
  for (const auto& [file, form] : {std::pair<std::string, std::string>{"uart0.gdb", "gdb"},
                                   {"uart0.openocd", "openocd"},
                                   {"uart0.jlink", "jlink"},
                                   {"uart0.pairs", "pairs"}}) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--base", kBase},
          std::vector<std::string>{"--input", form, "--base", "0"}}) {
      const RunResult result = dump(kDumps + file, options);
      EXPECT_EQ(result.exit_code, 1) << file;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "Error: " + kDumps + file +
                                ": --base moves the offsets of a file, "
                                "and the " +
                                form + " form shows the addresses the debugger read\n");
    }
  }
  // The forms of files start at 0 without it, and are moved by it.
  const RunResult unmoved = dump(kDumps + "uart0.srec", {"--base", "0"}, {"-f", "json"});
  EXPECT_EQ(unmoved.exit_code, 0) << unmoved;
  EXPECT_EQ(unmoved.out, parse(kDumps + "uart0.pairs", {"-f", "json"}).out);
}

// A file that is not text is binary though it holds no NUL byte: erased flash, random memory.
TEST_F(DumpFiles, WhatIsNotTextIsBinary) {
  for (const std::string file : {"erased.bin", "random.bin"}) {
    const RunResult detected = dump(kDumps + file, {"--base", kBase}, {"-f", "json"});
    EXPECT_EQ(detected.exit_code, 0) << file << "\n" << detected;
    EXPECT_EQ(detected.err, "");
    const RunResult given =
        dump(kDumps + file, {"--input", "binary", "--base", kBase}, {"-f", "json"});
    EXPECT_EQ(detected.out, given.out) << file;
    EXPECT_NE(given.out.find("UARTDR"), std::string::npos);
    const RunResult without = dump(kDumps + file);
    EXPECT_EQ(without.err, "Error: " + kDumps + file +
                               ": A binary dump needs --base, the address of its first byte\n");
  }
}

TEST_F(DumpFiles, AByteOrderMarkAndCarriageReturnsAreText) {
  std::string text = "\xef\xbb\xbf";
  for (const char c : contents(kDumps + "uart0.openocd"))
    text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const RunResult result = dump(write("windows.openocd", text), {}, {"-f", "json"});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, parse(kDumps + "uart0.pairs", {"-f", "json"}).out);
}

TEST(DumpCommandLine, OptionsAreCheckedBeforeAnythingIsRead) {
  const RunResult form = run(hexlore({"-j", kChip, "dump", "--input", "elf", "x"}));
  EXPECT_EQ(form.exit_code, 2);
  EXPECT_NE(
      form.err.find("invalid value 'elf' for '--input <FORM>': possible values are "
                    "openocd, gdb, jlink, xxd, xxd-e, hexdump, ihex, srec, jsonl, binary, pairs"),
      std::string::npos)
      << form.err;
  const RunResult endian = run(hexlore({"-j", kChip, "dump", "--endian", "middle", "x"}));
  EXPECT_EQ(endian.exit_code, 2);
  EXPECT_NE(endian.err.find("possible values are little, big"), std::string::npos) << endian.err;
  const RunResult base = run(hexlore({"-j", kChip, "dump", "--base", "0xg", "x"}));
  EXPECT_EQ(base.exit_code, 2);
  EXPECT_NE(base.err.find("invalid value '0xg' for '--base <ADDR>'"), std::string::npos)
      << base.err;
  const RunResult both = run(hexlore({"-j", "-", "dump", "-"}));
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.err.find("cannot both be standard input"), std::string::npos) << both.err;
}

}  // namespace
}  // namespace hexlore::testing
