// A rejected command line quotes what the user gave it. On a terminal, the controls in those
// quotes are shown, not obeyed: a value pasted with an escape sequence cannot retitle or clear
// the screen the rejection is read on. A pipe gets every byte as it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kDemo = HEXLORE_EXAMPLES "/demo-chip.json";
const std::string kHostile = "\x1b]0;owned\x07";  // sets a terminal's title

struct Case {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> env;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"--max-width", {"-j", kDemo, "-w", kHostile, "print", "x"}, {}},
      {"--format", {"-j", kDemo, "-f", kHostile, "print", "x"}, {}},
      {"--color", {"-j", kDemo, "--color", kHostile, "print", "x"}, {}},
      {"--core", {"-j", kDemo, "--core", kHostile, "print", "x"}, {}},
      {"decode's value", {"-j", kDemo, "decode", "0x40000000", kHostile}, {}},
      {"--timeout", {"-j", kDemo, "read", "--timeout", kHostile, "X"}, {}},
      {"--remote", {"-j", kDemo, "read", "--remote", kHostile, "X"}, {}},
      {"--interval", {"-j", kDemo, "watch", "--interval", kHostile, "X"}, {}},
      {"--from", {"-j", kDemo, "encode", "--from", kHostile, "IN", "EN=1"}, {}},
      {"--base", {"-j", kDemo, "dump", "--base", kHostile, "f"}, {}},
      {"--input", {"-j", kDemo, "dump", "--input", kHostile, "f"}, {}},
      {"an unknown option", {"-j", kDemo, "print", kHostile + "--x", "x", "--" + kHostile}, {}},
      {"an unknown help topic", {"help", kHostile}, {}},
      {"HEXLORE_REMOTE", {"-j", kDemo, "read", "X"}, {"HEXLORE_REMOTE=" + kHostile}},
  };
  return all;
}

Invocation invocation_of(const Case& c) {
  Invocation invocation = hexlore(c.args);
  invocation.env = c.env;
  return invocation;
}

TEST(Rejections, ShowTheControlsOfAQuotedValueOnATerminal) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Invocation invocation = invocation_of(c);
    invocation.on_terminal({80, 24, false, false, true});
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.terminal.find('\x1b'), std::string::npos) << result.terminal;
    EXPECT_EQ(result.terminal.find('\x07'), std::string::npos) << result.terminal;
    EXPECT_NE(result.terminal.find("\\x1b]0;owned\\x07"), std::string::npos) << result.terminal;
  }
}

TEST(Rejections, PassTheQuotedValueOnAsItIsToAPipe) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const RunResult result = run(invocation_of(c));
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_NE(result.err.find(kHostile), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace hexlore::testing
