// The dump subcommand through the binary: one block of real RP2040 registers written in every
// form decodes exactly as parse decodes the same values; repeats, endians, registers that
// lie partly in the dump, and every kind of bad dump.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run.hpp"
#include "support/temp_dir.hpp"

namespace hexlore::testing {
namespace {

namespace fs = std::filesystem;

const std::string kChip = HEXLORE_EXAMPLES "/rp2040.json";
const std::string kDumps = HEXLORE_TEST_DATA "/dump/";
const std::string kBase = "0x40034000";

// The files of one test, in a directory of its own.
class DumpFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) const {
    return dir_.write(name, bytes);
  }

  TempDir dir_{"dump_e2e"};
};

RunResult dump(const std::string& file, std::vector<std::string> options = {},
               std::vector<std::string> top = {}, const std::string& json = kChip) {
  std::vector<std::string> args = {"-j", json, "-w", "120"};
  args.insert(args.end(), top.begin(), top.end());
  args.emplace_back("dump");
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(file);
  return run(hexlore(std::move(args)));
}

RunResult parse(const std::string& file, std::vector<std::string> top = {},
                const std::string& json = kChip) {
  std::vector<std::string> args = {"-j", json, "-w", "120"};
  args.insert(args.end(), top.begin(), top.end());
  args.emplace_back("parse");
  args.push_back(file);
  RunResult result = run(hexlore(std::move(args)));
  EXPECT_EQ(result.exit_code, 0) << result;
  return result;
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
      EXPECT_EQ(result.err, "");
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
  std::string error;  // the whole of standard error
};

TEST_F(DumpFiles, ABadDumpIsOneErrorLineAndPrintsNothing) {
  const std::vector<BadDump> cases = {
      {"misfit.openocd",
       "0x40034000: 00000001 \n0x40034004: 0001 00000002 \n",
       {},
       "Error: Reading the dump failed on line 1: '0x40034004: 0001 00000002 ': it does not "
       "fit the openocd form\n"},
      {"later.xxd",
       "00000000: 0100 0000  ....\n\n0x40034004 0x1\n",
       {"--base", kBase},
       "Error: Reading the dump failed on line 2: '0x40034004 0x1': it does not fit the xxd "
       "form\n"},
      {"checksum.ihex",
       ":020000044003B7\n:044000000100000000\n:00000001FF\n",
       {},
       "Error: Reading the dump failed on line 1: ':044000000100000000': the checksum of this "
       "record is 0xbb, its last byte says 0x00\n"},
      {"checksum.srec",
       "S30940034000010000007F\n",
       {},
       "Error: Reading the dump failed on line 0: 'S30940034000010000007F': the checksum of "
       "this record is 0x72, its last byte says 0x7f\n"},
      {"truncated.ihex",
       ":0440000001000000\n",
       {},
       "Error: Reading the dump failed on line 0: ':0440000001000000': the record is "
       "truncated\n"},
      {"truncated.srec",
       "S309400340000100\n",
       {},
       "Error: Reading the dump failed on line 0: 'S309400340000100': the record is "
       "truncated\n"},
      {"conflict.gdb",
       "0x40034000:\t0x00000001\n0x40034002:\t0x0002\n",
       {},
       "Error: Reading the dump failed on line 1: '0x40034002:\t0x0002': 0x40034002 holds 0x00 "
       "from an earlier line, this one gives 0x02\n"},
      {"past.jlink",
       "FFFFFFFFFFFFFFFC = 00000001 00000002 \n",
       {},
       "Error: Reading the dump failed on line 0: 'FFFFFFFFFFFFFFFC = 00000001 00000002 ': its "
       "addresses pass 2^64\n"},
      {"past.xxd",
       "00000010: 0100 0000  ....\n",
       {"--base", "0xfffffffffffffff0"},
       "Error: Reading the dump failed on line 0: '00000010: 0100 0000  ....': its addresses "
       "pass 2^64\n"},
      {"nobase.bin",
       std::string("\x01\0\0\0", 4),
       {},
       "Error: A binary dump needs --base, the address of its first byte\n"},
      {"empty.xxd",
       "00000000: 0100 0000  ....\n",
       {},
       "Error: No register lies in the dump (0x00000000 to 0x00000003)\n"},
      {"open.hexdump",
       "00000000  01 00 00 00 01 00 00 00  01 00 00 00 01 00 00 00  |................|\n*\n",
       {"--base", kBase},
       "Error: Reading the dump failed at its end: a line \"*\" with no offset after it to end "
       "the repeat\n"},
      {"bad.pairs",
       "40034000 1\n40034004\n",
       {},
       "Error: Reading the dump failed on line 1: '40034004': Only two values expected\n"},
  };
  for (const BadDump& bad : cases) {
    const RunResult result = dump(write(bad.name, bad.text), bad.options);
    EXPECT_EQ(result.exit_code, 1) << bad.name << "\n" << result;
    EXPECT_EQ(result.out, "") << bad.name;
    EXPECT_EQ(result.err, bad.error) << bad.name;
  }
  const RunResult missing = dump((dir_ / "missing").string());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "Error: No such file or directory (os error 2)\n");
}

TEST(DumpCommandLine, OptionsAreCheckedBeforeAnythingIsRead) {
  const RunResult form = run(hexlore({"-j", kChip, "dump", "--input", "elf", "x"}));
  EXPECT_EQ(form.exit_code, 2);
  EXPECT_NE(form.err.find("invalid value 'elf' for '--input <FORM>': possible values are "
                          "openocd, gdb, jlink, xxd, hexdump, ihex, srec, binary, pairs"),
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
