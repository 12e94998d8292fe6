// Runs the hexlore binary as a user would: arguments, environment, standard input, and
// optionally a pseudo-terminal of a given size; captures both streams and the exit status.
//
// The child starts from an empty environment holding only the variables the test gives, so
// the TERM, NO_COLOR, HOME... of the machine running the tests never reach it. Without a
// terminal it runs in a session of its own, so it has no controlling terminal either.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hexlore::testing {

// A pseudo-terminal for the child, and which of its standard streams are on it; the others
// are pipes. The terminal is the child's controlling terminal, so it can open /dev/tty.
// Mind the terminal's own processing: output "\n" arrives as "\r\n", and input typed on it
// is echoed back into `RunResult::terminal` until the child turns echo off.
struct Terminal {
  std::uint16_t columns = 80;
  std::uint16_t rows = 24;
  bool in = true;
  bool out = true;
  bool err = true;
  // Run the child as a shell runs a foreground job: in a process group of its own that has
  // the terminal, under a parent in the same session that waits for it and then ends the
  // way the child ended (exit status or signal). Only so can the child be stopped by the
  // job-control signals, which the system discards for a group without such a parent.
  bool job_control = false;
};

// Text to type on the terminal once everything the terminal has shown so far contains
// `wait_for` (searched after the point where the previous step's text was found).
// A `signal` is first sent to the child (to its process group under job control); after a
// stop signal the step waits until the child has stopped, and notes in
// `RunResult::restored_while_stopped` whether the terminal's modes were those of the start.
struct TerminalStep {
  std::string wait_for;
  std::string send;
  int signal = 0;
};

// What to run. Only `args` are needed for the common case; everything else is optional.
struct Invocation {
  std::string program;
  std::vector<std::string> args;  // without the program name
  std::vector<std::string> env;   // "NAME=value", the child's whole environment
  // Bytes on standard input; without them standard input is /dev/null. When standard input
  // is on the terminal they are typed on it at once (add "\x04" to end a line-mode read).
  std::optional<std::string> input;
  // Piped `input` is followed by nothing, but not by its end either: the pipe stays open
  // until the child has ended, so that the child waits there for more.
  bool keep_input_open = false;
  std::vector<TerminalStep> steps;  // typed after `input`, on the terminal only
  std::optional<Terminal> terminal;
  std::optional<std::string> stdout_path;  // standard output goes to this file instead
  std::optional<std::string> argv0;        // the name the child is started under
  // The most address space the child may use, in bytes (RLIMIT_AS), as `ulimit -v` sets it.
  std::optional<std::uint64_t> address_space_limit;
  std::chrono::milliseconds timeout{20000};

  Invocation& set_env(const std::string& name, const std::string& value);
  Invocation& with_path();  // adds this process's PATH (or a plain default)
  Invocation& with_input(std::string bytes);
  Invocation& on_terminal(Terminal pty = {});
  Invocation& stdout_to(std::string path);
};

struct RunResult {
  int exit_code = -1;      // the status when the child exited, -1 when a signal ended it
  int signal = 0;          // the signal that ended the child, 0 when it exited
  bool timed_out = false;  // the child ran past the timeout and was killed
  std::string out;         // standard output, when it was a pipe
  std::string err;         // standard error, when it was a pipe
  std::string terminal;    // everything the terminal received, when there was one
  // With a terminal: whether, once the child had ended, the terminal's modes (input, output,
  // control and local flags) were as at the start, i.e. the child left no raw mode behind.
  // Empty without a terminal or when its modes could not be read.
  std::optional<bool> terminal_restored;
  // For each step with a stop signal, in order: the same comparison while the child was
  // stopped; false also when it did not stop in time.
  std::vector<bool> restored_while_stopped;
};

// Runs `invocation.program`; never throws, a failure to start shows as exit code 127 with
// the reason on `err`.
RunResult run(const Invocation& invocation);

// What a terminal shows for `text` written by a child: with the terminal's output processing
// on, each line feed arrives as carriage return, line feed.
std::string on_terminal(const std::string& text);

// For failure messages: the status and the captured streams.
std::ostream& operator<<(std::ostream& os, const RunResult& result);

#ifdef HEXLORE_BINARY
// An invocation of the hexlore binary under test with the given arguments.
inline Invocation hexlore(std::vector<std::string> args) {
  Invocation invocation;
  invocation.program = HEXLORE_BINARY;
  invocation.args = std::move(args);
  return invocation;
}
#endif

}  // namespace hexlore::testing
