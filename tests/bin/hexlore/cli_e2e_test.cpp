// The command line as a user meets it: help, version, rejected command lines, the numbers of
// decode, and loading failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kDemo = HEXLORE_EXAMPLES "/demo-chip.json";
// Nothing exists at this path, so a run that tries to load it fails. Tests use it to show that a
// command line is settled before any loading.
const std::string kMissing = "/nonexistent/chip.json";
const std::string kEmpty = HEXLORE_TEST_DATA "/bin/empty.json";

// Matched letter for letter, line break included, so a change to the program's wording has to be
// made here too.
constexpr const char* kDescription =
    "Run with no commant for interactive mode. This is recommended\n"
    "to avoid having to reload large JSON files on every invocation";

// Quotes each argument so that an empty one still shows in a failure's trace: {"decode", ""}
// becomes 'decode' ''.
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& arg : args) text += (text.empty() ? "" : " ") + ("'" + arg + "'");
  return text;
}

// Each text occurs in `haystack`, each after the one before it.
void expect_in_order(const std::string& haystack, const std::vector<std::string>& texts) {
  std::size_t from = 0;
  for (const auto& text : texts) {
    std::size_t found = haystack.find(text, from);
    // ASSERT_NE returns from this helper alone; the calling test is marked as failed but carries
    // on with its next check.
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text << "\n" << haystack;
    // Continues after the end of the match, so one occurrence cannot serve two expected texts.
    from = found + text.size();
  }
}

TEST(Help, TopLevelHelpListsOptionsAndSubcommandsInOrder) {
  // Three ways to ask for help, two of them repeated with a description that does not exist:
  // status 0 there shows that help needs no load.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-h"}, {"--help"}, {"help"}, {"-j", kMissing, "help"}, {"-j", kMissing, "--help"}}) {
    SCOPED_TRACE(joined(args));
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "");
    expect_in_order(
        result.out,
        {kDescription, "Usage: hexlore", "-j,--json JSON",
         "Path to JSON register description (generate with silkgen)", "-d,--debug",
         "Enable debug logs", "-w,--max-width MAX_WIDTH", "Override max table width in characters",
         "-f,--format FORMAT", "Output format: table, fields, json, pairs or line", "--color WHEN",
         "When to colour the output: auto, always or never", "-h,--help", "-V,--version"});
    // This search starts again at the top of the output, so the order is checked within the
    // options and within the subcommands, but not between the two lists.
    expect_in_order(
        result.out,
        {"decode", "parse", "Parse a file of address/value pairs each on their own line", "print",
         "Print a list of addresses of registers with names matching the specified "
         "pattern",
         "help"});
  }
}

TEST(Help, SubcommandHelpShowsItsOwnArguments) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  // Both ways in are covered, an option after the subcommand and the help subcommand before it.
  const std::vector<Case> cases = {
      {{"decode", "--help"}, {"Usage: hexlore decode", "ADDR", "VALUE", "-h,--help"}},
      {{"help", "decode"}, {"Usage: hexlore decode", "ADDR", "VALUE"}},
      {{"parse", "-h"},
       {"Parse a file of address/value pairs each on their own line", "Usage: hexlore parse",
        "FILE", "-i,--ignore-failure", "Continue parsing when errors are encountered"}},
      {{"help", "print"},
       {"Print a list of addresses of registers with names matching the specified pattern",
        "Usage: hexlore print", "PATTERN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    RunResult result = run(hexlore(c.args));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "");
    expect_in_order(result.out, c.shown);
    // --json is a top-level option, so finding it here means that the wrong help was printed.
    EXPECT_EQ(result.out.find("--json"), std::string::npos) << "top-level help shown instead";
  }
}

TEST(Help, UsageNamesTheProgramByTheNameItWasStartedAs) {
  Invocation invocation = hexlore({"--help"});
  // Usage shows only the last part of this path: /opt/tools/regdump gives regdump.
  invocation.argv0 = "/opt/tools/regdump";
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_NE(result.out.find("Usage: regdump [OPTIONS]"), std::string::npos) << result;
}

TEST(Version, PrintsNameAndVersionWithoutLoading) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-V"}, {"--version"}, {"-j", kMissing, "--version"}}) {
    SCOPED_TRACE(joined(args));
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 0) << result;
    // Unlike the usage line, this name does not follow the name the program was started as.
    EXPECT_EQ(result.out, "silkmap 0.1.0\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST(HelpAndVersion, OutputThatCannotBeWrittenIsAnError) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"help"}, {"help", "parse"}, {"decode", "-h"}, {"--version"}}) {
    SCOPED_TRACE(joined(args));
    // On Linux, /dev/full opens normally and fails writes with ENOSPC, which is error 28. The
    // program therefore has to notice the failure when it writes; ignoring it would end the run
    // with 0.
    RunResult result = run(hexlore(args).stdout_to("/dev/full"));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, "Error: No space left on device (os error 28)\n");
  }
}

// Rejected command lines name a description that does not exist: had it been loaded, the
// run would end with status 1 and "Error: Failed to open file".
TEST(Rejection, BadCommandLinesEndWithStatusTwoBeforeLoading) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;  // a part of the parser's message
  };
  // Number parsing tells these three failures apart, and the first one met from the left decides.
  // In 99999999999999999999x the digits overflow 64 bits before the x is reached, so the report is
  // "too large" and not "invalid digit".
  const std::string empty = "cannot parse integer from empty string";
  const std::string invalid = "invalid digit found in string";
  const std::string too_large = "number too large to fit in target type";
  // 18446744073709551616 and 0x10000000000000000 are both 2^64, one more than 64 bits can hold.
  // The hex prefix is accepted for addresses and values but not for --max-width, where 0x10 is an
  // invalid digit.
  const std::vector<Case> cases = {
      {{"-j", kMissing, "--frobnicate"}, "--frobnicate"},
      {{"-j", kMissing, "frobnicate"}, "frobnicate"},
      {{"-j", kMissing, "help", "frobnicate"}, "frobnicate"},
      {{"-j", kMissing, "help", "--frobnicate"}, "--frobnicate"},
      {{"-j", kMissing, "help", ""}, "unrecognized subcommand ''"},
      {{"-j", kMissing, "help", "decode", "parse"}, "parse"},
      // A switch is true when present; it takes no value that could turn it off.
      {{"-j", kMissing, "--debug=false", "decode", "1", "2"}, "debug"},
      {{"-j", kMissing, "parse", "--ignore-failure=false", "pairs.txt"}, "ignore-failure"},
      {{"decode", "1", "2"}, "--json"},
      {{"-j"}, "--json"},
      {{"-j", kMissing, "decode", "1"}, "VALUE"},
      {{"-j", kMissing, "parse"}, "FILE"},
      {{"-j", kMissing, "print"}, "PATTERN"},
      {{"-j", kMissing, "decode", "1", "2", "3"}, "3"},
      {{"-j", kMissing, "decode", "0x", "5"}, empty},
      {{"-j", kMissing, "decode", "", "5"}, empty},
      {{"-j", kMissing, "decode", "1", "0xg"}, invalid},
      {{"-j", kMissing, "decode", "12a", "5"}, invalid},
      {{"-j", kMissing, "decode", "+", "5"}, invalid},
      {{"-j", kMissing, "decode", "0X+", "5"}, invalid},  // a sign alone is no number
      {{"-j", kMissing, "decode", "0x1_0", "5"}, invalid},
      {{"-j", kMissing, "decode", "18446744073709551616", "5"}, too_large},
      {{"-j", kMissing, "decode", "1", "0x10000000000000000"}, too_large},
      {{"-j", kMissing, "decode", "99999999999999999999x", "5"}, too_large},
      {{"-j", kMissing, "-w", "abc", "decode", "1", "2"}, invalid},
      {{"-j", kMissing, "-w", "0x10", "decode", "1", "2"}, invalid},
      {{"-j", kMissing, "-w", "", "decode", "1", "2"}, empty},
      {{"-j", kMissing, "-w", "18446744073709551616", "decode", "1", "2"}, too_large},
      {{"-j", kMissing, "-f", "yaml", "decode", "1", "2"},
       "possible values are table, fields, json"},
      {{"-j", kMissing, "--format", "Table", "print", "a"}, "'Table'"},
      {{"-j", kMissing, "-f", "", "print", "a"}, "possible values"},
      {{"-j", kMissing, "--color", "sometimes", "print", "a"},
       "possible values are auto, always, never"},
      {{"-j", kMissing, "--color=yes", "print", "a"}, "'yes'"},
      // "--name=" is the option with an empty value, never the option and the next argument.
      {{"-j", kMissing, "--color=", "decode", "1", "2"},
       "invalid value '' for '--color <WHEN>': possible values are auto, always, never"},
      {{"-j", kMissing, "--format=", "print", "a"},
       "invalid value '' for '--format <FORMAT>': possible values are table, fields, json"},
      {{"-j", kMissing, "--max-width=", "decode", "1", "2"},
       "invalid value '' for '--max-width <MAX_WIDTH>': " + empty},
      {{"-j", kMissing, "print", "-f", "json", "a"}, "-f"},
      // The top-level options stand before the subcommand only.
      // Here the path is read as the address.
      {{"decode", "-j", kDemo, "1", "2"}, "invalid value '" + kDemo + "' for '<ADDR>'"},
      {{"-j", kMissing, "decode", "1", "2", "--json", kDemo}, "--json"},
      {{"-j", kMissing, "print", "-d", "CTRL"}, "-d"},
      {{"-j", kMissing, "decode", "1", "2", "print", "CTRL"}, "print"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    RunResult result = run(hexlore(c.args));
    // Status 2 is kept for command lines the parser refuses; failures in later work end with 1.
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result;
    // "Error: " begins the reports of failures after parsing, so its absence shows that the parser
    // itself refused the line.
    EXPECT_EQ(result.err.find("Error: "), std::string::npos) << result;
  }
}

// The numbers are checked through the report of a decode where no register lies, which
// shows the address as the program read it.
TEST(DecodeNumbers, AddressesAreDecimalUnlessWrittenWithHexPrefix) {
  struct Case {
    std::vector<std::string> extra;  // top-level options, before the subcommand
    std::string addr;
    std::string shown;
  };
  // Leading zeros do not mean octal: 00042 is 42, shown as 0x0000002a. A plus sign may follow the
  // prefix, so 0x+a is 10. Addresses are padded to eight hex digits, and larger ones grow to
  // sixteen, up to 2^64 - 1. The last three cases show that --max-width takes 0, a sign and the
  // largest 64-bit number.
  const std::vector<Case> cases = {
      {{}, "4096", "0x00001000"},
      {{}, "0X1000", "0x00001000"},
      {{}, "0x1000", "0x00001000"},
      {{}, "0x1F", "0x0000001f"},
      {{}, "0Xabc", "0x00000abc"},
      {{}, "+5", "0x00000005"},
      {{}, "0x+a", "0x0000000a"},
      {{}, "00042", "0x0000002a"},
      {{}, "0", "0x00000000"},
      {{}, "18446744073709551615", "0xffffffffffffffff"},
      {{}, "0xFFFFFFFFFFFFFFFF", "0xffffffffffffffff"},
      {{"-w", "0"}, "1", "0x00000001"},
      {{"--max-width", "+40"}, "1", "0x00000001"},
      {{"-w", "18446744073709551615"}, "1", "0x00000001"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-j", kDemo};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // The value 7 has no part in the result, since no register lies at these addresses and the
    // report shows the address alone.
    args.insert(args.end(), {"decode", c.addr, "7"});
    SCOPED_TRACE(joined(args));
    RunResult result = run(hexlore(args));
    // Status 1 and not 2: the numbers were accepted, and the lookup is what failed.
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: Couldn't find register @ " + c.shown + "\n");
  }
}

TEST(DecodeNumbers, ValueSpellingsDecodeTheSamePair) {
  // The width is fixed at 80 here and in the loop below, so the two outputs can be compared byte
  // for byte.
  RunResult reference = run(hexlore({"-j", kDemo, "-w", "80", "decode", "0x40000000", "0x10"}));
  // Without a successful reference, the comparisons below would prove nothing about the spellings.
  ASSERT_EQ(reference.exit_code, 0) << reference;
  EXPECT_NE(reference.out.find("0x00000010"), std::string::npos) << reference;
  // Each spelling means 16; 016 is decimal, where octal would make it 14. The address changes its
  // spelling too: 1073741824 is 0x40000000.
  for (std::string value : {"16", "+16", "0X10", "0x+10", "016"}) {
    SCOPED_TRACE(value);
    RunResult result = run(hexlore({"-j", kDemo, "-w", "80", "decode", "1073741824", value}));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, reference.out);
  }
}

TEST(Loading, AFailedLoadIsOneErrorLineWithStatusOneWhateverTheMode) {
  struct Case {
    std::string path;
    std::string report;
  };
  // A directory can be opened for reading but not read, so its report lacks the "Failed to open
  // file" part that the missing path has. The empty file gets as far as the JSON parser, which
  // stops before the first character.
  const std::vector<Case> cases = {
      {kMissing, "Error: Failed to open file: No such file or directory (os error 2)\n"},
      {HEXLORE_TEST_DATA "/bin", "Error: Is a directory (os error 21)\n"},
      {kEmpty, "Error: EOF while parsing a value at line 1 column 0\n"},
  };
  // The empty list starts interactive mode. The parse mode names a pairs file that does not exist,
  // and print gets an unclosed parenthesis; that both still give the description's report shows
  // that loading comes first.
  const std::vector<std::vector<std::string>> modes = {
      {"decode", "0x40000000", "1"}, {}, {"parse", kMissing}, {"print", "("}};
  for (const Case& c : cases) {
    for (const auto& mode : modes) {
      std::vector<std::string> args = {"-j", c.path};
      args.insert(args.end(), mode.begin(), mode.end());
      SCOPED_TRACE(joined(args));
      // The input is there for the interactive mode, which would otherwise have nothing to read if
      // a load went through by mistake.
      RunResult result = run(hexlore(args).with_input("q\n"));
      EXPECT_EQ(result.exit_code, 1) << result;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, c.report);
    }
  }
}

// The empty path is a path like any other, whose load fails; the subcommand after it stays
// the subcommand. Past "--" an argument ending in '=' is no option at all.
TEST(Loading, AnEmptyJsonValueIsTheEmptyPath) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--json=", "decode", "0x40014004", "1"}, {"-j", "", "decode", "0x40014004", "1"}}) {
    SCOPED_TRACE(joined(args));
    RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    // Opening an empty path fails with ENOENT, so the report is the same as for a file that does
    // not exist.
    EXPECT_EQ(result.err, "Error: Failed to open file: No such file or directory (os error 2)\n");
  }
  // A pattern that matches no register lists nothing.
  RunResult result = run(hexlore({"-j", kDemo, "print", "--", "--json="}));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace hexlore::testing
