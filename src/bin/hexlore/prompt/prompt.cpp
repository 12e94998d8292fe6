#include "prompt/prompt.hpp"

#include "prompt/keys.hpp"
#include "prompt/line_editor.hpp"
#include "prompt/screen.hpp"
#include "prompt/terminal.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Result;

// How long an Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int escape_wait_ms = 50;

// A failure of the terminal or of the drawing under the prompt's name for it, which the
// session reports as it is.
template <class T>
Result<T> as_io_failure(Result<T> result) {
  if (result) return result;
  return silkmap::parsers::fail("IoError(" + result.error().message() + ")");
}

// One question from the first drawing to the finished line.
class PromptRun {
 public:
  PromptRun(const Question& question, const PromptIo& io)
      : io_(io),
        ending_(question.ending),
        editor_(question.history, question.completer, question.ctrl_d_ends),
        screen_(question.message, question.colour, question.escape_controls) {}

  Result<Answer> run();

 private:
  Result<void> start();
  Result<void> redraw();
  Result<void> resume();
  Result<void> list();
  Result<Answer> submit();
  Result<Answer> interrupt(bool undrawn_edits);
  Result<Answer> leave_on_fresh_line(AnswerKind kind);
  Result<void> write_out() { return as_io_failure(write_pending(io_.out)); }
  Result<void> leave_raw_mode() { return as_io_failure(raw_.leave()); }

  const PromptIo& io_;
  remote::StopSignals ending_;
  RawMode raw_;
  KeyDecoder decoder_;
  LineEditor editor_;
  PromptScreen screen_;
};

Result<Answer> PromptRun::run() {
  if (Result<void> started = start(); !started) return pass_on(std::move(started));
  bool changed = false;
  int timeout_ms = -1;  // until a key comes
  for (;;) {
    Result<WaitStatus> wait =
        as_io_failure(wait_for_byte(io_.key_fd, raw_.resumed_fd(), timeout_ms, ending_));
    if (!wait) return pass_on(std::move(wait));
    if (*wait == WaitStatus::Ended) return leave_on_fresh_line(AnswerKind::EndedBySignal);
    if (*wait == WaitStatus::Resumed) {
      if (Result<void> resumed = resume(); !resumed) return pass_on(std::move(resumed));
      continue;
    }
    if (*wait == WaitStatus::TimedOut) {
      (void)decoder_.expire();  // the Esc key does nothing here
      if (changed) {
        if (Result<void> drawn = redraw(); !drawn) return pass_on(std::move(drawn));
        changed = false;
      }
      timeout_ms = -1;
      continue;
    }
    Result<ByteRead> read = as_io_failure(read_byte(io_.key_fd));
    if (!read) return pass_on(std::move(read));
    if (read->status == ReadStatus::Interrupted) continue;
    if (read->status == ReadStatus::End) return Answer{AnswerKind::EndOfInput, {}};
    if (const auto key = decoder_.feed(read->byte)) {
      const EditOutcome outcome = editor_.apply(*key);
      if (outcome == EditOutcome::Submit) return submit();
      if (outcome == EditOutcome::Interrupt) return interrupt(changed);
      if (outcome == EditOutcome::End) return leave_on_fresh_line(AnswerKind::EndOfInput);
      if (outcome == EditOutcome::List) {
        if (Result<void> listed = list(); !listed) return pass_on(std::move(listed));
        changed = false;
      }
      changed |= outcome == EditOutcome::Changed;
    }
    // Keys already typed are taken before the next drawing, so a paste is drawn once.
    timeout_ms = decoder_.waiting_after_escape() ? escape_wait_ms : 0;
  }
}

Result<void> PromptRun::start() {
  if (Result<void> entered = as_io_failure(raw_.enter(io_.key_fd)); !entered) return entered;
  return redraw();
}

// Whatever the screen shows after a stop (the shell's lines, or the old prompt), the cursor
// is taken to the start of its line and the prompt drawn there anew.
Result<void> PromptRun::resume() {
  if (!raw_.take_resumed()) return {};
  screen_.start_over(io_.out.buffer());
  return redraw();
}

// The candidates go under the line, which is then drawn again below them as it was.
Result<void> PromptRun::list() {
  screen_.list_below(io_.out.buffer(), editor_.candidates(),
                     terminal_width(io_.key_fd, io_.out.fd()),
                     terminal_height(io_.key_fd, io_.out.fd()));
  return redraw();
}

Result<void> PromptRun::redraw() {
  screen_.draw(io_.out.buffer(), editor_, terminal_width(io_.key_fd, io_.out.fd()));
  return write_out();
}

Result<Answer> PromptRun::submit() {
  screen_.erase(io_.out.buffer());
  if (Result<void> erased = write_out(); !erased) return pass_on(std::move(erased));
  if (Result<void> left = leave_raw_mode(); !left) return pass_on(std::move(left));
  screen_.finish(io_.out.buffer(), editor_.text());
  if (Result<void> finished = write_out(); !finished) return pass_on(std::move(finished));
  return Answer{AnswerKind::Line, editor_.text()};
}

Result<Answer> PromptRun::interrupt(bool undrawn_edits) {
  // The line stays on screen as typed, so keys that came in the same read as the Ctrl-C
  // are drawn before the cursor leaves the prompt.
  if (undrawn_edits) {
    screen_.draw(io_.out.buffer(), editor_, terminal_width(io_.key_fd, io_.out.fd()));
  }
  screen_.move_below(io_.out.buffer());
  if (Result<void> moved = write_out(); !moved) return pass_on(std::move(moved));
  if (Result<void> left = leave_raw_mode(); !left) return pass_on(std::move(left));
  return Answer{AnswerKind::Interrupted, {}};
}

// The line stays on screen as it stands, and what comes after starts on a fresh line below
// it: after Ctrl-D as at a hang-up, and when a signal gave the question up.
Result<Answer> PromptRun::leave_on_fresh_line(AnswerKind kind) {
  screen_.move_below(io_.out.buffer());
  if (Result<void> moved = write_out(); !moved) return pass_on(std::move(moved));
  if (Result<void> left = leave_raw_mode(); !left) return pass_on(std::move(left));
  return Answer{kind, {}};
}

}  // namespace

Result<Answer> ask_on(const Question& question, const PromptIo& io) {
  return PromptRun(question, io).run();
}

Result<Answer> ask(const Question& question, Output& out) {
  KeyTerminal terminal;
  if (Result<void> opened = as_io_failure(terminal.open()); !opened) {
    return pass_on(std::move(opened));
  }
  return ask_on(question, PromptIo{terminal.fd(), out});
}

}  // namespace hexlore
