// The check subcommand through the binary: each crafted description of data/check gives
// exactly the findings written beside it, a clean one none; the views of findings, the count
// on standard error and the exit status; several descriptions, whose paths name their files;
// and the vendor files, which all load and give their findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// HEXLORE_TEST_DATA must expand to a string literal, since it is joined to "/check" at compile
// time.
const std::filesystem::path kFixtures = HEXLORE_TEST_DATA "/check";

// Reads in binary, so comparisons with a program's output are byte for byte. A file that cannot be
// opened gives the empty string, the same as an empty file.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits at newlines without them. The newline that ends the text adds no empty line: "a\nb\n"
// gives two lines, and empty text gives none, so the size is the number of findings printed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The name is relative to the check folder and may go into a subfolder, as "several/uart.svd"
// does.
std::string fixture(const std::string& name) {
  return (kFixtures / name).string();
}

// Gives each description its own -j ahead of the subcommand, because top-level options are
// accepted there and not after it. `after` holds the subcommand's own options: check({a, b},
// {"--halt"}) runs `-j a -j b check --halt`.
RunResult check(const std::vector<std::string>& descriptions, std::vector<std::string> after = {}) {
  std::vector<std::string> args;
  for (const std::string& description : descriptions) {
    args.push_back("-j");
    args.push_back(description);
  }
  args.push_back("check");
  args.insert(args.end(), after.begin(), after.end());
  return run(hexlore(args));
}

// Every description of the folder, by the name its expected findings have beside it.
std::vector<std::filesystem::path> crafted_descriptions() {
  // The iterator does not descend, so descriptions in the subfolders "several" and "vendor" stay
  // out of this list; other tests name those files themselves.
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".svd" || extension == ".json") found.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting makes failures appear in the same order on
  // each run.
  std::sort(found.begin(), found.end());
  return found;
}

// The rule for exit status 1: one error or warning is enough, while notes alone leave it at 0. The
// space after the word keeps the match to the whole severity at the start of a line.
bool fails_the_run(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("error ") || line.starts_with("warning ");
  });
}

TEST(Check, EachCraftedDescriptionGivesTheFindingsBesideIt) {
  const std::vector<std::filesystem::path> descriptions = crafted_descriptions();
  // Stops a wrong or half-filled folder from passing with little or nothing checked. The floor
  // fits the 19 codes listed below plus the clean and the faulty-json descriptions.
  ASSERT_GE(descriptions.size(), 21u);
  std::set<std::string> codes;
  for (const std::filesystem::path& description : descriptions) {
    SCOPED_TRACE(description.filename().string());
    std::filesystem::path expected_file = description;
    // Replaces .svd and .json alike, so W103-value-too-wide.svd is checked against
    // W103-value-too-wide.expected. Two descriptions that differ only in extension would share one
    // expected file.
    expected_file.replace_extension(".expected");
    const std::string expected = read_text(expected_file);
    const RunResult result = check({description.string()});
    EXPECT_EQ(result.out, expected);
    // The status is worked out from the expected text, not from what was printed, so wrong output
    // cannot justify a wrong status.
    EXPECT_EQ(result.exit_code, fails_the_run(lines_of(expected)) ? 1 : 0) << result;
    // A file named after a code gives exactly one finding, of that code.
    const std::string stem = description.stem().string();
    // The whole stem has to match, so "clean" and "faulty-json" pass by here and may have no
    // finding or several.
    if (std::regex_match(stem, std::regex("[EWN][0-9]{3}-.*"))) {
      const std::vector<std::string> lines = lines_of(expected);
      // Ends the test when the count is off, since the next check reads lines[0].
      ASSERT_EQ(lines.size(), 1u);
      // The spaces on both sides make the code a word of its own: for W103 the line must contain "
      // W103 ", as in "warning W103 ...".
      EXPECT_NE(lines[0].find(" " + stem.substr(0, 4) + " "), std::string::npos) << lines[0];
      codes.insert(stem.substr(0, 4));
    }
  }
  // Equality works both ways: a fixture for a new code has to be added to this list, and a code
  // whose last fixture is removed is missed.
  EXPECT_EQ(codes, (std::set<std::string>{"E101", "E102", "W103", "W104", "W105", "E301", "N302",
                                          "E303", "W304", "W401", "W402", "W501", "W502", "W503",
                                          "W504", "N601", "W602", "W603", "W604"}));
}

TEST(Check, CountsTheFindingsOnStandardErrorAndFailsOnAnErrorOrAWarning) {
  struct Case {
    std::string description;
    std::string count;
    int status;
  };
  // Counts run from errors through warnings to notes, a severity without findings is left out, and
  // the plural s is dropped for one. The two cases with only a note show that a note is counted
  // but does not fail the run.
  const std::vector<Case> cases = {
      {"clean.svd", "No findings\n", 0},
      {"W103-value-too-wide.svd", "1 warning\n", 1},
      {"E101-fields-share-bits.svd", "1 error\n", 1},
      {"N601-not-an-identifier.svd", "1 note\n", 0},
      {"N302-read-and-write-register-share.svd", "1 note\n", 0},
      {"faulty-json.json", "2 errors, 2 warnings, 1 note\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const RunResult result = check({fixture(c.description)});
    EXPECT_EQ(result.err, c.count);
    EXPECT_EQ(result.exit_code, c.status) << result;
  }
}

TEST(Check, ShowsFindingsOneALineOrAsJsonObjects) {
  const std::string line =
      "warning W402 UART0.CTRL: reset value 0x00000f0f has bits 0x00000f00 outside its reset "
      "mask 0x000000ff\n";
  // A finding has a single text form, so these three formats must give identical output.
  for (const std::string format : {"table", "fields", "line"}) {
    SCOPED_TRACE(format);
    const RunResult result =
        run(hexlore({"-f", format, "-j", fixture("W402-reset-outside-mask.svd"), "check"}));
    EXPECT_EQ(result.out, line);
    EXPECT_EQ(result.exit_code, 1) << result;
  }
  const RunResult json =
      run(hexlore({"-f", "json", "-j", fixture("W402-reset-outside-mask.svd"), "check"}));
  // Comparing the whole text fixes the order of the keys and the newline that ends the object.
  EXPECT_EQ(json.out,
            "{\"severity\":\"warning\",\"code\":\"W402\",\"path\":\"UART0.CTRL\",\"message\":"
            "\"reset value 0x00000f0f has bits 0x00000f00 outside its reset mask "
            "0x000000ff\"}\n");
  // The count stays on standard error, which leaves standard output with nothing but JSON.
  EXPECT_EQ(json.err, "1 warning\n");
}

TEST(Check, RefusesThePairsFormat) {
  const RunResult result =
      run(hexlore({"-f", "pairs", "-j", fixture("W103-value-too-wide.svd"), "check"}));
  // Status 1 rather than 2: pairs is a valid format on the command line, and it is the check that
  // cannot use it.
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Error: check finds no values for the pairs format to show; use table, fields, line "
            "or json\n");
}

TEST(Check, NamesTheFileOfEachPathWhenThereAreSeveral) {
  const std::string uart = fixture("several/uart.svd");
  const std::string timer = fixture("several/timer.json");
  const RunResult result = check({uart, timer});
  // Each path is prefixed with the description's path just as it was passed to -j. The overlap is
  // reported once, at the timer's register, and names the register of the other file.
  EXPECT_EQ(result.out, "error E101 " + uart +
                            ":UART0.DATA.LOW: shares bits 0-3 with field BYTE\n" + "error E303 " +
                            timer + ":TIMER0.COUNT: overlaps register " + uart +
                            ":UART0.DATA of another peripheral\n");
  EXPECT_EQ(result.err, "2 errors\n");
  EXPECT_EQ(result.exit_code, 1) << result;
  // One file alone: no file names, and the other file's overlap is gone.
  const RunResult alone = check({uart});
  EXPECT_EQ(alone.out, "error E101 UART0.DATA.LOW: shares bits 0-3 with field BYTE\n");
}

TEST(Check, TakesTheOptionsOfASessionOnlyWithLive) {
  // The first entry spells out its type so that the bare braces after it can take it on; with bare
  // braces alone the loop would have no element type to deduce.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--force"},
                                                  {"--halt"},
                                                  {"--remote", "localhost:1"},
                                                  {"--timeout", "1"}}) {
    SCOPED_TRACE(options.front());
    const RunResult result = check({fixture("clean.svd")}, options);
    // The description is clean, so had the option been let through, the run would have ended with
    // 0.
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_NE(result.err.find(options.front() + " needs --live"), std::string::npos) << result;
  }
  // The server's variable alone makes no check live, even when it names no server at all.
  Invocation invocation = hexlore({"-j", fixture("clean.svd"), "check"});
  invocation.set_env("HEXLORE_REMOTE", "not an endpoint");
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "No findings\n");
}

#ifdef HEXLORE_VENDOR_SVD
const std::filesystem::path kVendor = HEXLORE_VENDOR_SVD;

// "2 errors, 1 warning": the number of findings it counts.
std::size_t counted(const std::string& count_line) {
  // The one count line without a number. The others are summed by severity: "2 errors, 2 warnings,
  // 1 note" gives 2 + 2 + 1 = 5.
  if (count_line == "No findings\n") return 0;
  std::size_t total = 0;
  static const std::regex part("([0-9]+) (error|warning|note)s?");
  for (auto it = std::sregex_iterator(count_line.begin(), count_line.end(), part);
       it != std::sregex_iterator(); ++it) {
    total += std::stoul((*it)[1]);
  }
  return total;
}

TEST(CheckVendorFiles, EachLoadsAndGivesAsManyFindingsAsItCounts) {
  if (!std::filesystem::exists(kVendor)) GTEST_SKIP() << kVendor << " is not there";
  for (const std::string name :
       {"CMSDK_CM3.svd", "atsamd21j17a.svd", "esp32.svd", "k210.svd", "rp2040.svd"}) {
    SCOPED_TRACE(name);
    const RunResult result = check({(kVendor / name).string()});
    const std::vector<std::string> lines = lines_of(result.out);
    // Holds only while each finding takes exactly one line; a line break inside a message would
    // upset the comparison.
    EXPECT_EQ(lines.size(), counted(result.err)) << result.err;
    // There are no expected files here, so the status is checked against the findings actually
    // printed.
    EXPECT_EQ(result.exit_code, fails_the_run(lines) ? 1 : 0) << result.err;
    for (const std::string& line : lines) {
      // The severity word and the letter of the code must agree, and the path before the colon may
      // hold no space.
      EXPECT_TRUE(
          std::regex_match(line, std::regex("(error E|warning W|note N)[0-9]{3} [^ ]+: .+")))
          << line;
    }
  }
}

// The board's file is kept with the tests, so this one runs wherever they do.
TEST(CheckVendorFiles, TheFindingsOfTheCmsdkFileAreThoseCheckedByHand) {
  const RunResult result = check({HEXLORE_TEST_DATA "/remote/CMSDK_CM3.svd"});
  EXPECT_EQ(result.out, read_text(kFixtures / "vendor" / "CMSDK_CM3.expected"));
  EXPECT_EQ(result.err, "12 notes\n");
  EXPECT_EQ(result.exit_code, 0) << result;
}
#endif

}  // namespace
}  // namespace hexlore::testing
