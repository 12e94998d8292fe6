// SVD files given to -j, through the binary: every mode writes for an SVD file exactly what
// it writes for its JSON conversion, and a faulty SVD file ends the run with its error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kData = HEXLORE_TEST_DATA "/svd";
const std::string kExamples = HEXLORE_EXAMPLES;

struct Twin {
  std::string svd;
  std::string json;
};

// The same command run on the SVD file and on its JSON twin.
void expect_same_run(const Twin& twin, const std::vector<std::string>& command) {
  std::vector<std::string> svd_args{"-w", "120", "-j", twin.svd};
  std::vector<std::string> json_args{"-w", "120", "-j", twin.json};
  svd_args.insert(svd_args.end(), command.begin(), command.end());
  json_args.insert(json_args.end(), command.begin(), command.end());
  const RunResult from_svd = run(hexlore(svd_args));
  const RunResult from_json = run(hexlore(json_args));
  EXPECT_EQ(from_svd.exit_code, 0) << from_svd;
  EXPECT_NE(from_svd.out, "");
  EXPECT_EQ(from_svd.out, from_json.out);
  EXPECT_EQ(from_svd.err, from_json.err);
}

TEST(SvdFiles, EveryModeWritesWhatTheJsonConversionGives) {
  const Twin timers{kData + "/timers.svd", kData + "/timers.json"};
  const Twin demo{kExamples + "/demo-chip.svd", kExamples + "/demo-chip.json"};
  for (const Twin& twin : {timers, demo}) {
    SCOPED_TRACE(twin.svd);
    expect_same_run(twin, {"print", ""});
  }
  expect_same_run(timers, {"parse", kData + "/timers.pairs"});
  expect_same_run(timers, {"decode", "0x40001104", "0x5"});
  expect_same_run(demo, {"decode", "0x40000000", "0x5"});
}

TEST(SvdFiles, TheListingShowsTheExpandedRegisters) {
  const RunResult result = run(hexlore({"-j", kData + "/timers.svd", "print", "TIMER|CH1_"}));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_NE(result.out.find("CH1_CMP"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("0x40001114"), std::string::npos) << result.out;
}

TEST(SvdFiles, AFaultyFileEndsTheRunWithItsError) {
  const RunResult broken = run(hexlore({"-j", kData + "/broken.svd", "print", ""}));
  EXPECT_EQ(broken.exit_code, 1) << broken;
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.err, "Error: Start-end tags mismatch at line 5 column 3\n");

  const RunResult dangling = run(hexlore({"-j", kData + "/dangling-base.svd", "decode", "0", "0"}));
  EXPECT_EQ(dangling.exit_code, 1) << dangling;
  EXPECT_EQ(dangling.out, "");
  EXPECT_EQ(dangling.err, "Error: peripheral UART1 derives from `UART9`, which names nothing\n");
}

// --describe shows an SVD file's descriptions in the fields view, wrapped to the width under
// each row, and in the json view as "description" keys; without it nothing of them shows,
// and a JSON description, which has none, prints the same either way.
TEST(SvdFile, DescriptionsOnlyWithDescribe) {
  const std::string described = kData + "/described.svd";
  const auto out_of = [](std::vector<std::string> args) {
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "") << result;
    return result.out;
  };
  EXPECT_EQ(out_of({"-j", described, "-f", "fields", "--describe", "-w", "40", "decode",
                    "0x40000000", "5"}),
            "CTRL // 0x40000000: 0x00000005\n"
            "  TIMER0 · read-write · 32-bit · reset 0x00000000\n"
            "  TIMER0: General purpose timer\n"
            "  CTRL: Control register\n"
            "  31 - 3  ?     0x0\n"
            "  2 - 1   MODE  0x2\n"
            "  0       EN    0x1  ON\n"
            "          Starts the counter; while it\n"
            "          is clear the counter keeps its\n"
            "          value and no event is raised\n"
            "          ON: Counting\n\n");
  EXPECT_EQ(out_of({"-j", described, "-f", "json", "--describe", "print", "CTRL"}),
            R"({"peripheral":"TIMER0","register":"CTRL","address":"0x40000000","width":32,)"
            R"("access":"read-write","reset_value":"0x00000000","description":"Control register"})"
            "\n");
  const std::string json_row =
      out_of({"-j", described, "-f", "json", "--describe", "decode", "0x40000000", "1"});
  EXPECT_NE(
      json_row.find(
          R"("meaning":"ON","description":"Starts the counter; while it is )"
          R"(clear the counter keeps its value and no event is raised","access":"read-write"})"),
      std::string::npos)
      << json_row;

  // Without --describe: not a word of them.
  for (const std::string format : {"fields", "json", "table"}) {
    const std::string out = out_of({"-j", described, "-f", format, "decode", "0x40000000", "1"});
    EXPECT_EQ(out.find("Counting"), std::string::npos) << out;
    EXPECT_EQ(out.find("Control register"), std::string::npos) << out;
  }
  const std::string json = kData + "/timers.json";
  for (const std::string format : {"fields", "json", "table"}) {
    EXPECT_EQ(out_of({"-j", json, "-f", format, "--describe", "decode", "0x40000000", "5"}),
              out_of({"-j", json, "-f", format, "decode", "0x40000000", "5"}))
        << format;
  }
}

// 313 bytes that ask for 2^36 registers: refused at once, not after minutes of work.
TEST(SvdFiles, AFilePastTheExpansionBoundIsRefusedAtOnce) {
  const RunResult result =
      run(hexlore({"-j", kData + "/nested-arrays.svd", "decode", "0x40000000", "0"}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Error: UART0.CH expands to 68,719,476,736 registers, more than the 4,194,304 a "
            "description may hold\n");
}

// A field past its register's size decodes as the file gives it; the warning is a debug
// record, seen with -d only.
TEST(SvdFiles, AFieldPastItsRegisterIsWarnedAboutOnlyWithDebug) {
  const std::vector<std::string> decode = {"decode", "0x40000000", "0xff"};
  std::vector<std::string> plain{"-j", kData + "/field-past-register.svd"};
  plain.insert(plain.end(), decode.begin(), decode.end());
  std::vector<std::string> debug{"-d"};
  debug.insert(debug.end(), plain.begin(), plain.end());
  const RunResult quiet = run(hexlore(plain));
  EXPECT_EQ(quiet.exit_code, 0) << quiet;
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(quiet.out.find("39 - 0"), std::string::npos) << quiet.out;
  const RunResult told = run(hexlore(debug));
  EXPECT_EQ(told.exit_code, 0) << told;
  EXPECT_NE(told.err.find("[DEBUG] warning: UART0.CTRL.MODE: bits up to 39 lie beyond the 32 "
                          "bits of register UART0.CTRL; kept as the file gives them\n"),
            std::string::npos)
      << told.err;
}

TEST(SvdFiles, AnSvdFileInUtf16IsRefusedWithHowToConvertIt) {
  const char svd[] = "\xFF\xFE<\0d\0e\0v\0i\0c\0e\0>\0";
  const RunResult result =
      run(hexlore({"-j", "-", "print", ""}).with_input(std::string(svd, sizeof svd - 1)));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err,
            "Error: the file is UTF-16; hexlore reads UTF-8 (convert it with iconv -f UTF-16 -t "
            "UTF-8)\n");
}

}  // namespace
}  // namespace hexlore::testing
