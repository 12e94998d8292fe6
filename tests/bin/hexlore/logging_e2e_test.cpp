// The log on standard error: quiet without --debug, the start-up records with it, a filter
// variable that cannot change the threshold, and when the level names are coloured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kDemo = HEXLORE_EXAMPLES "/demo-chip.json";
const std::string kMissing = "/nonexistent/chip.json";

const std::string kNotFound = "Error: Couldn't find register @ 0x00001000\n";
const std::string kNoFile = "Error: Failed to open file: No such file or directory (os error 2)\n";
const std::string kStartLines = "[DEBUG] Loading HWIO...\n[TRACE] Done loading\n";

using Environment = std::vector<std::pair<std::string, std::string>>;

// Sets the variables of a case and gives them as one line for the failure report.
std::string set_env(Invocation& invocation, const Environment& env) {
  std::string shown;
  for (const auto& [name, value] : env) {
    invocation.set_env(name, value);
    shown += name + "=" + value + " ";
  }
  return shown;
}

TEST(Logging, QuietWithoutDebug) {
  RunResult decoded = run(hexlore({"-j", kDemo, "-w", "80", "decode", "0x40000000", "5"}));
  EXPECT_EQ(decoded.exit_code, 0) << decoded;
  EXPECT_NE(decoded.out, "");
  EXPECT_EQ(decoded.err, "");

  RunResult missing = run(hexlore({"-j", kDemo, "decode", "0x1000", "5"}));
  EXPECT_EQ(missing.exit_code, 1) << missing;
  EXPECT_EQ(missing.err, kNotFound);
}

TEST(Logging, DebugWritesTheStartUpRecords) {
  RunResult decoded = run(hexlore({"-j", kDemo, "-d", "-w", "80", "decode", "0x40000000", "5"}));
  EXPECT_EQ(decoded.exit_code, 0) << decoded;
  EXPECT_TRUE(decoded.err.starts_with(kStartLines)) << decoded;
  EXPECT_GT(decoded.err.size(), kStartLines.size()) << "no trace lines of the decoder";
  EXPECT_EQ(decoded.out.find("[TRACE]"), std::string::npos) << "log lines on standard output";

  // No register, so the decoder writes no trace lines: the report follows at once.
  RunResult missing = run(hexlore({"-j", kDemo, "--debug", "decode", "0x1000", "5"}));
  EXPECT_EQ(missing.exit_code, 1) << missing;
  EXPECT_EQ(missing.err, kStartLines + kNotFound);
}

TEST(Logging, AFailedLoadHasNoDoneLoadingRecord) {
  RunResult result = run(hexlore({"-d", "-j", kMissing, "decode", "1", "1"}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "[DEBUG] Loading HWIO...\n" + kNoFile);
}

TEST(Logging, FilterVariableFromTheEnvironmentChangesNothing) {
  for (std::string filter : {"off", "trace", "error", "hexlore=trace,silkmap=debug", ""}) {
    SCOPED_TRACE(filter);
    RunResult quiet =
        run(hexlore({"-j", kDemo, "decode", "0x1000", "5"}).set_env("HEXLORE_LOG", filter));
    EXPECT_EQ(quiet.err, kNotFound) << quiet;
    RunResult debug =
        run(hexlore({"-j", kDemo, "-d", "decode", "0x1000", "5"}).set_env("HEXLORE_LOG", filter));
    EXPECT_EQ(debug.err, kStartLines + kNotFound) << debug;
  }
}

TEST(Logging, StyleOnAPipe) {
  const std::string coloured =
      "[\x1b[0m\x1b[34mDEBUG\x1b[0m] Loading HWIO...\n[\x1b[0m\x1b[36mTRACE\x1b[0m] Done loading\n";
  struct Case {
    Environment env;
    bool colour;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{{"TERM", "xterm"}}, false},  // auto: a pipe is not a terminal
      {{{"TERM", "xterm"}, {"HEXLORE_LOG_STYLE", "auto"}}, false},
      {{{"HEXLORE_LOG_STYLE", "never"}}, false},
      {{{"HEXLORE_LOG_STYLE", "always"}}, true},
      {{{"HEXLORE_LOG_STYLE", "always"}, {"NO_COLOR", "1"}, {"TERM", "dumb"}}, true},
  };
  for (const Case& c : cases) {
    Invocation invocation = hexlore({"-j", kDemo, "-d", "decode", "0x1000", "5"});
    SCOPED_TRACE(set_env(invocation, c.env));
    RunResult result = run(invocation);
    EXPECT_EQ(result.err, (c.colour ? coloured : kStartLines) + kNotFound) << result;
  }
}

// Standard error on a terminal, standard output on a pipe; the terminal turns "\n" into
// "\r\n". The description is missing so that only the first record and the report appear.
TEST(Logging, StyleOnATerminal) {
  const std::string coloured = "[\x1b[0m\x1b[34mDEBUG\x1b[0m] Loading HWIO...\r\n";
  const std::string plain = "[DEBUG] Loading HWIO...\r\n";
  struct Case {
    Environment env;
    bool colour;
  };
  const std::vector<Case> cases = {
      {{{"TERM", "xterm"}}, true},
      {{{"TERM", "xterm-256color"}, {"HEXLORE_LOG_STYLE", "auto"}}, true},
      {{{"TERM", "xterm"}, {"HEXLORE_LOG_STYLE", "bogus"}}, true},
      {{{"TERM", "xterm"}, {"NO_COLOR", ""}}, false},
      {{{"TERM", "xterm"}, {"NO_COLOR", "1"}}, false},
      {{}, false},
      {{{"TERM", "dumb"}}, false},
      {{{"TERM", "xterm"}, {"HEXLORE_LOG_STYLE", "never"}}, false},
      {{{"TERM", "dumb"}, {"HEXLORE_LOG_STYLE", "always"}}, true},
  };
  for (const Case& c : cases) {
    Invocation invocation = hexlore({"-d", "-j", kMissing, "decode", "1", "1"});
    invocation.on_terminal({.in = false, .out = false, .err = true});
    SCOPED_TRACE(set_env(invocation, c.env));
    RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    std::string report = kNoFile.substr(0, kNoFile.size() - 1) + "\r\n";
    EXPECT_EQ(result.terminal, (c.colour ? coloured : plain) + report) << result;
  }
}

}  // namespace
}  // namespace hexlore::testing
