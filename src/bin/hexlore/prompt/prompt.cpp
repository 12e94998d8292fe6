#include "prompt/prompt.hpp"

#include "description/diagnostics/os_error.hpp"
#include "prompt/keys.hpp"
#include "prompt/line_editor.hpp"
#include "prompt/screen.hpp"
#include "prompt/terminal.hpp"

namespace hexlore {

namespace {

// How long an Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int escape_wait_ms = 50;

PromptFailure io_error(int error) {
  return PromptFailure{PromptFailureKind::IoError, error};
}

PromptFailure failure_of(const ByteRead& read) {
  if (read.status == ReadStatus::End) return PromptFailure{PromptFailureKind::Eof, 0};
  return io_error(read.error);
}

// One question from the first drawing to the finished line.
class PromptRun {
 public:
  PromptRun(const Question& question, const PromptIo& io)
      : question_(question),
        io_(io),
        editor_(question.history, question.completer),
        screen_(question.message, question.colour) {}

  PromptAnswer run();

 private:
  int redraw();
  int resume();
  int list();
  PromptAnswer submit();
  PromptAnswer interrupt(bool undrawn_edits);

  const Question& question_;
  const PromptIo& io_;
  RawMode raw_;
  KeyDecoder decoder_;
  LineEditor editor_;
  PromptScreen screen_;
};

PromptAnswer PromptRun::run() {
  if (const int error = raw_.enter(io_.key_fd)) return io_error(error);
  if (const int error = redraw()) return io_error(error);
  bool changed = false;
  int timeout_ms = -1;  // until a key comes
  for (;;) {
    const WaitResult wait = wait_for_byte(io_.key_fd, raw_.resumed_fd(), timeout_ms);
    if (wait.status == WaitStatus::Failed) return io_error(wait.error);
    if (wait.status == WaitStatus::Resumed) {
      if (const int error = resume()) return io_error(error);
      continue;
    }
    if (wait.status == WaitStatus::TimedOut) {
      (void)decoder_.expire();  // the Esc key does nothing here
      if (changed) {
        if (const int error = redraw()) return io_error(error);
        changed = false;
      }
      timeout_ms = -1;
      continue;
    }
    const ByteRead read = read_byte(io_.key_fd);
    if (read.status == ReadStatus::Interrupted) continue;
    if (read.status != ReadStatus::Byte) return failure_of(read);
    if (const auto key = decoder_.feed(read.byte)) {
      const EditOutcome outcome = editor_.apply(*key);
      if (outcome == EditOutcome::Submit) return submit();
      if (outcome == EditOutcome::Interrupt) return interrupt(changed);
      if (outcome == EditOutcome::List) {
        if (const int error = list()) return io_error(error);
        changed = false;
      }
      changed |= outcome == EditOutcome::Changed;
    }
    // Keys already typed are taken before the next drawing, so a paste is drawn once.
    timeout_ms = decoder_.waiting_after_escape() ? escape_wait_ms : 0;
  }
}

// Whatever the screen shows after a stop (the shell's lines, or the old prompt), the cursor
// is taken to the start of its line and the prompt drawn there anew.
int PromptRun::resume() {
  if (!raw_.take_resumed()) return 0;
  screen_.start_over(io_.out.buffer());
  return redraw();
}

// The candidates go under the line, which is then drawn again below them as it was.
int PromptRun::list() {
  screen_.list_below(io_.out.buffer(),
                     listing_lines(editor_.candidates(), terminal_width(io_.key_fd, io_.out.fd()),
                                   terminal_height(io_.key_fd, io_.out.fd())));
  return redraw();
}

int PromptRun::redraw() {
  screen_.draw(io_.out.buffer(), editor_, terminal_width(io_.key_fd, io_.out.fd()));
  return write_pending(io_.out);
}

PromptAnswer PromptRun::submit() {
  screen_.erase(io_.out.buffer());
  if (const int error = write_pending(io_.out)) return io_error(error);
  if (const int error = raw_.leave()) return io_error(error);
  io_.out.append(finished_line(question_.message, editor_.text(), question_.colour));
  if (const int error = write_pending(io_.out)) return io_error(error);
  return editor_.text();
}

PromptAnswer PromptRun::interrupt(bool undrawn_edits) {
  // The line stays on screen as typed, so keys that came in the same read as the Ctrl-C
  // are drawn before the cursor leaves the prompt.
  if (undrawn_edits) {
    screen_.draw(io_.out.buffer(), editor_, terminal_width(io_.key_fd, io_.out.fd()));
  }
  screen_.move_below(io_.out.buffer());
  if (const int error = write_pending(io_.out)) return io_error(error);
  if (const int error = raw_.leave()) return io_error(error);
  return PromptFailure{PromptFailureKind::Interrupted, 0};
}

}  // namespace

PromptAnswer ask_on(const Question& question, const PromptIo& io) {
  return PromptRun(question, io).run();
}

PromptAnswer ask(const Question& question, Output& out) {
  KeyTerminal terminal;
  if (const int error = terminal.open()) return io_error(error);
  return ask_on(question, PromptIo{terminal.fd(), out});
}

std::string failure_name(const PromptFailure& failure) {
  switch (failure.kind) {
    case PromptFailureKind::IoError:
      return "IoError(" + silkmap::parsers::os_error_text(failure.os_error) + ")";
    case PromptFailureKind::Interrupted:
      return "Interrupted";
    case PromptFailureKind::Eof:
      return "Eof";
    case PromptFailureKind::Aborted:
      return "Aborted";
  }
  return "Aborted";
}

}  // namespace hexlore
