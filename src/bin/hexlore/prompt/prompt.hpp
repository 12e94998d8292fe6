// The line prompt of the interactive session: asks one single-line question at the terminal
// and gives the text typed, or the reason no text came. Keys are read in raw mode from
// standard input when it is a terminal, else from /dev/tty; the prompt is drawn on standard
// output. The terminal leaves raw mode on every way out of ask().
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "decode/output/output.hpp"
#include "prompt/history.hpp"
#include "prompt/line_editor.hpp"

namespace hexlore {

struct Question {
  std::string_view message;          // shown in bold after "? "
  bool colour = true;                // false: the same characters without colour or bold
  const History* history = nullptr;  // what Up, Down and Ctrl-R walk through, if anything
  Completer completer = {};          // what Tab completes the first word with, if anything
};

enum class PromptFailureKind { IoError, Interrupted, Eof, Aborted };

struct PromptFailure {
  PromptFailureKind kind = PromptFailureKind::IoError;
  int os_error = 0;  // the errno of an IoError
};

// The answer exactly as typed (possibly empty), or the failure.
using PromptAnswer = std::variant<std::string, PromptFailure>;

// Draws on `out`, the writer of standard output.
PromptAnswer ask(const Question& question, Output& out);

// Where ask() reads keys and draws: the terminal behind `key_fd`, and the writer `out`.
struct PromptIo {
  int key_fd;
  Output& out;
};

// ask() on the given descriptors.
PromptAnswer ask_on(const Question& question, const PromptIo& io);

// "IoError(<the system's error>)", "Interrupted", "Eof" or "Aborted".
std::string failure_name(const PromptFailure& failure);

}  // namespace hexlore
