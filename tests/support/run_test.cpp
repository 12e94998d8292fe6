// The runner itself, checked with ordinary system programs so that its faults do not show up
// as puzzling failures of the hexlore tests.
#include "support/run.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

namespace hexlore::testing {
namespace {

// The script is the last argument, with no name after it, so `$0` in the script is the name the
// shell itself was started under.
Invocation shell(const std::string& script) {
  Invocation invocation;
  invocation.program = "/bin/sh";
  invocation.args = {"-c", script};
  return invocation;
}

TEST(Run, ChildSeesOnlyTheGivenEnvironment) {
  Invocation invocation;
  invocation.program = "/usr/bin/env";
  // Setting FOO twice must leave one entry holding the later value, ahead of EMPTY. A variable set
  // to an empty string is still passed on, as `EMPTY=`.
  invocation.set_env("FOO", "bar").set_env("FOO", "baz").set_env("EMPTY", "");
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, "FOO=baz\nEMPTY=\n");
}

TEST(Run, SeparatesStreamsAndReportsTheExitCode) {
  RunResult result = run(shell("echo out; echo err >&2; exit 3"));
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "out\n");
  EXPECT_EQ(result.err, "err\n");
}

TEST(Run, FeedsStandardInputOrDevNull) {
  Invocation with_bytes = shell("cat");
  // The explicit length of 5 keeps the zero byte and what follows it; built from the literal
  // alone, the string would end after "a".
  std::string bytes("a\0b\xff\n", 5);
  // `cat` writes while it reads, so the runner has to collect output while it is still feeding
  // input. Were all 200005 bytes written first, both sides would block on full pipes.
  bytes += std::string(200000, 'x');  // more than a pipe holds: must not deadlock
  with_bytes.with_input(bytes);
  EXPECT_EQ(run(with_bytes).out, bytes);

  // With no input given, `cat` meets the end of /dev/null at once and adds nothing before "done".
  RunResult without = run(shell("cat; echo done"));
  EXPECT_EQ(without.out, "done\n") << without;
}

TEST(Run, StartsTheChildUnderTheGivenName) {
  Invocation invocation = shell("echo $0");
  invocation.argv0 = "somename";
  EXPECT_EQ(run(invocation).out, "somename\n");
}

TEST(Run, ReportsDeathBySignal) {
  // `$$` is the shell's own process, so the signal ends the direct child and not some process
  // below it.
  RunResult result = run(shell("kill -TERM $$"));
  EXPECT_EQ(result.signal, SIGTERM) << result;
  EXPECT_EQ(result.exit_code, -1);
  EXPECT_FALSE(result.timed_out);
}

TEST(Run, KillsAChildThatRunsPastTheTimeout) {
  // The loop uses shell builtins only, so it never ends by itself and starts no further process
  // that could outlive the kill.
  Invocation invocation = shell("while :; do :; done");
  invocation.timeout = std::chrono::milliseconds(100);
  RunResult result = run(invocation);
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.signal, SIGKILL);
}

// A file that cannot be opened gives an empty string, so comparing it with expected text fails
// rather than passes.
std::string contents_of(const std::string& path) {
  std::ifstream file(path);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Nothing of the test process, and nothing the runner opened for itself, reaches the child:
// it holds its three standard streams only.
TEST(Run, ChildHoldsOnlyItsStandardStreams) {
  const std::string path = ::testing::TempDir() + "run_test_fds";
  // Each copy makes the runner open something different: plain pipes, an input pipe, an output
  // file, and a terminal that none of the three streams uses.
  std::vector<Invocation> invocations(4, shell("ls /proc/$$/fd"));
  invocations[1].with_input("x");
  invocations[2].stdout_to(path);
  invocations[3].on_terminal({.in = false, .out = false, .err = false});
  for (const Invocation& invocation : invocations) {
    RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    // When standard output goes to the file, `out` stays empty and the listing has to be read back
    // from there.
    EXPECT_EQ(invocation.stdout_path ? contents_of(path) : result.out, "0\n1\n2\n") << result;
  }
  std::remove(path.c_str());
}

TEST(Run, HasNoControllingTerminalWithoutAPty) {
  // The parentheses matter: a failed redirection on `:` may end a POSIX shell, and here it ends
  // only the subshell, leaving `||` to report it.
  RunResult result = run(shell("(: </dev/tty) 2>/dev/null && echo has-tty || echo no-tty"));
  EXPECT_EQ(result.out, "no-tty\n") << result;
}

TEST(Run, PutsTheChosenStreamsOnATerminalOfTheGivenSize) {
  // `stty size` asks the terminal on standard input and prints rows before columns, hence "30
  // 100". The exit status is that of the last list, so 0 also needs /dev/tty to open.
  Invocation invocation = shell(
      "stty size; [ -t 0 ] && echo in-tty; [ -t 1 ] && echo out-tty;"
      "[ -t 2 ] || echo err-pipe >&2; (: </dev/tty) && echo ctty");
  invocation.with_path().on_terminal({.columns = 100, .rows = 30, .err = false});
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.terminal, "30 100\r\nin-tty\r\nout-tty\r\nctty\r\n");
  EXPECT_EQ(result.err, "err-pipe\n");
  EXPECT_EQ(result.out, "");
}

TEST(Run, StdoutOnAPipeWhileStderrIsTheTerminal) {
  Invocation invocation = shell("echo to-out; echo to-err >&2");
  // Standard input keeps its default and stays on the terminal; only standard output moves to a
  // pipe, where "\n" is not turned into "\r\n".
  invocation.on_terminal({.out = false});
  RunResult result = run(invocation);
  EXPECT_EQ(result.out, "to-out\n");
  EXPECT_EQ(result.terminal, "to-err\r\n");
}

TEST(Run, TypesStepsWhenTheTerminalShowsTheirCue) {
  Invocation invocation =
      shell("printf 'name? '; read a; printf 'again? '; read b; echo \"$a-$b\"");
  invocation.on_terminal();
  // Each newline completes one line-mode `read`. Waiting for the prompt fixes the order of the
  // transcript: typed ahead, "two" could be echoed before "again? " appears.
  invocation.steps = {{"name? ", "one\n"}, {"again? ", "two\n"}};
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  // The terminal echoes what is typed.
  EXPECT_EQ(result.terminal, "name? one\r\nagain? two\r\none-two\r\n");
}

// A child that leaves the terminal raw is told from one that leaves it as it found it.
TEST(Run, TellsWhetherTheTerminalWasLeftInLineMode) {
  // The single-flag cases cover local (echo, isig), output (opost) and input (icrnl) flags
  // separately, so a comparison that skipped one of these groups would fail here.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"true", true},
      {"stty raw -echo", false},
      {"stty -echo", false},
      {"stty -isig", false},
      {"stty -opost", false},
      {"stty -icrnl", false},
      {"saved=$(stty -g); stty raw -echo; stty \"$saved\"", true}};
  for (const auto& [script, restored] : cases) {
    Invocation invocation = shell(script);
    invocation.with_path().on_terminal();
    RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << script << "\n" << result;
    // An empty optional equals neither true nor false, so modes that could not be read fail the
    // `false` cases too.
    EXPECT_EQ(result.terminal_restored, restored) << script;
  }
  EXPECT_EQ(run(shell("true")).terminal_restored, std::nullopt);
}

// Under job control a stop signal stops the child (outside it the system discards it, the
// child's group having no parent in its session), and the child goes on after SIGCONT.
TEST(Run, StepsSignalAJobThatStopsAndGoesOn) {
  // Echo goes off before the prompt is printed, so once "ready " has been seen the modes are sure
  // to differ from the start.
  Invocation invocation = shell("stty -echo; printf 'ready '; read a; echo \"got $a\"");
  invocation.with_path().on_terminal({.job_control = true});
  // The first step stops the child while it waits in `read`. The empty cues match at once, so
  // SIGCONT follows as soon as the stop is noted, and then "go" answers the same `read`.
  invocation.steps = {{"ready ", "", SIGTSTP}, {"", "", SIGCONT}, {"", "go\n"}};
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_NE(result.terminal.find("got go"), std::string::npos) << result;
  // The script turned echo off, so the terminal was not as at the start while it was stopped.
  EXPECT_EQ(result.restored_while_stopped, std::vector<bool>{false});
}

// Under job control a parent stands between runner and child, so these results hold only if it
// passes the ending on: status 3 gives 3 and signal 0, SIGTERM gives -1 and SIGTERM.
TEST(Run, JobControlEndsAsTheChildEnded) {
  for (const auto& [script, code, signal] : std::vector<std::tuple<std::string, int, int>>{
           {"exit 3", 3, 0}, {"kill -TERM $$", -1, SIGTERM}, {"kill -QUIT $$", -1, SIGQUIT}}) {
    Invocation invocation = shell(script);
    invocation.with_path().on_terminal({.job_control = true});
    RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, code) << script << "\n" << result;
    EXPECT_EQ(result.signal, signal) << script;
  }
}

TEST(Run, RedirectsStandardOutputToAFile) {
  std::string path = ::testing::TempDir() + "run_test_stdout";
  Invocation invocation = shell("echo into-file");
  invocation.stdout_to(path);
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(contents_of(path), "into-file\n");
  std::remove(path.c_str());

  // Writes to /dev/full fail for lack of space, so `echo` fails and the right side of `||` runs.
  // The shell may print its own message first, so only the end of `err` is compared.
  RunResult full = run(shell("echo lost || echo write-failed >&2").stdout_to("/dev/full"));
  EXPECT_TRUE(full.err.ends_with("write-failed\n")) << full;
}

TEST(Run, ReportsAProgramThatCannotStart) {
  Invocation invocation;
  invocation.program = "/nonexistent/program";
  RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 127);
  // Only the system's reason is looked for, which leaves the rest of the message free to change.
  EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result;
}

}  // namespace
}  // namespace hexlore::testing
