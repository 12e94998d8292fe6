// The line prompt of the interactive session: asks one single-line question at the terminal
// and gives the text typed, or the reason no text came. Keys are read in raw mode from
// standard input when it is a terminal, else from /dev/tty; the prompt is drawn on standard
// output. The terminal leaves raw mode on every way out of ask().
#pragma once

#include <string>
#include <string_view>

#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "prompt/history.hpp"
#include "prompt/line_editor.hpp"
#include "remote/deadline.hpp"

namespace hexlore {

struct Question {
  std::string_view message;  // shown in bold after "? "
  bool colour = true;        // false: the same characters without colour or bold
  // Control characters in the message, the line, the history and the candidates shown as
  // "\x1b", not obeyed: the drawing goes to a terminal.
  bool escape_controls = true;
  const History* history = nullptr;  // what Up, Down and Ctrl-R walk through, if anything
  Completer completer = {};          // what Tab completes words with, if anything
  bool ctrl_d_ends = false;          // Ctrl-D on an empty line ends the keys
  // Signals that give the question up once their count is not 0, so that a session around
  // the prompt can end on them in its own way; without a count only the keys end it. The
  // terminal's modes are restored as on any other way out.
  remote::StopSignals ending = {};
};

// How a question ended: with a line, or without one because the keys ended (the terminal
// hung up), Ctrl-C gave the line up, or one of the question's `ending` signals came.
enum class AnswerKind { Line, EndOfInput, Interrupted, EndedBySignal };

struct Answer {
  AnswerKind kind = AnswerKind::Line;
  std::string text;  // of a Line: exactly as typed, possibly empty

  friend bool operator==(const Answer&, const Answer&) = default;
};

// The answer, or the failure of the terminal or of the drawing that ended the question:
// "IoError(<the system's error>)". Draws on `out`, the writer of standard output.
silkmap::parsers::Result<Answer> ask(const Question& question, Output& out);

// Where ask() reads keys and draws: the terminal behind `key_fd`, and the writer `out`.
struct PromptIo {
  int key_fd;
  Output& out;
};

// ask() on the given descriptors.
silkmap::parsers::Result<Answer> ask_on(const Question& question, const PromptIo& io);

}  // namespace hexlore
