// Signals sent to an interactive session while its prompt waits for keys with the terminal
// raw: the terminal gets its modes back whichever signal ends or stops the process, the
// process still ends by that signal, and after a stop and a continue the prompt reads keys
// in raw mode again. The session runs as a shell's foreground job.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kChip = HEXLORE_TEST_DATA "/interactive/chip.json";

// The end of the prompt line, after the message: drawn whenever the prompt is (re)drawn.
const std::string kPromptEnd = "\x1b[38;5;8m›\x1b[39m ";

Invocation session_as_job() {
  return hexlore({"-j", kChip})
      .set_env("NO_COLOR", "1")
      .on_terminal({.err = false, .job_control = true});
}

TEST(PromptSignals, EndingSignalsRestoreTheTerminalAndEndTheProcessByThemselves) {
  for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal_number));
    Invocation invocation = session_as_job();
    invocation.steps = {{kPromptEnd, "", signal_number}};
    const RunResult result = run(invocation);
    EXPECT_EQ(result.signal, signal_number) << result;
    EXPECT_EQ(result.terminal_restored, true) << result;
    EXPECT_EQ(result.err, "");
  }
}

// Stopped, the terminal has its own modes; continued, the prompt is drawn again and reads
// keys raw: Ctrl-C is a key that asks again instead of a signal that ends the session.
TEST(PromptSignals, StopGivesTheTerminalBackAndContinueTakesItRawAgain) {
  for (const int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(::strsignal(signal_number));
    Invocation invocation = session_as_job();
    // Nothing is typed before the prompt is drawn again, so only the continue can draw it.
    invocation.steps = {
        {kPromptEnd, "", signal_number}, {"", "", SIGCONT},   {"\r\x1b[J", ""}, {kPromptEnd, "12"},
        {kPromptEnd + "12", "\x03"},     {kPromptEnd, "q\r"},
    };
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.restored_while_stopped, std::vector<bool>{true}) << result;
    EXPECT_NE(result.terminal.find("Quit!"), std::string::npos) << result;
    EXPECT_EQ(result.terminal_restored, true) << result;
  }
}

}  // namespace
}  // namespace hexlore::testing
