#include "modes/console/console_mode.hpp"

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "modes/chip/session_signals.hpp"
#include "modes/console/console_command.hpp"
#include "modes/console/console_completion.hpp"
#include "modes/console/console_session.hpp"
#include "modes/console/console_work.hpp"
#include "modes/kept_history.hpp"
#include "modes/stream_lines.hpp"
#include "prompt/prompt.hpp"
#include "reporter.hpp"
#include "terminal_size.hpp"

namespace hexlore {

namespace {

using console::After;
using console::ConsoleSession;
using console::ConsoleWork;
using silkmap::parsers::Result;

// Where the console's lines come from: the line editor on a terminal, else the lines of
// standard input as they come. Either way the wait for a line ends on the signals that end
// the session.
class ConsoleLines {
 public:
  ConsoleLines(const Question& question, Output& out, bool typed, const remote::StopSignals& ending)
      : question_(question), out_(out), typed_(typed), stream_(STDIN_FILENO) {
    stream_.end_on(ending);
  }

  // The next line; nothing once the lines have ended (Ctrl-D, the end of the input, one of
  // the ending signals).
  Result<std::optional<std::string>> next() {
    if (!typed_) {
      Result<std::optional<std::string_view>> line = stream_.next();
      if (!line) return pass_on(std::move(line));
      if (!*line) return std::optional<std::string>();
      return std::optional<std::string>(std::string(**line));
    }
    for (;;) {
      Result<Answer> answer = ask(question_, out_);
      if (!answer) return pass_on(std::move(answer));
      if (answer->kind == AnswerKind::EndOfInput || answer->kind == AnswerKind::EndedBySignal) {
        return std::optional<std::string>();
      }
      // Ctrl-C gave the line up: the prompt is asked again on a fresh line.
      if (answer->kind == AnswerKind::Line) return std::optional<std::string>(answer->text);
    }
  }

 private:
  const Question& question_;
  Output& out_;
  bool typed_;
  StreamLines stream_;
};

// The line's command carried out; its fault is reported unless it cost the session, which
// is then the console's error.
Result<After> carry_out(ConsoleWork& work, ConsoleSession& session, std::string_view line,
                        Output& out) {
  Result<console::Command> command = console::parse_command(line);
  Result<After> after = command ? work.run(*command) : Result<After>(pass_on(std::move(command)));
  Result<void> flushed = out.flush();
  if (!flushed) return pass_on(std::move(flushed));
  if (after) return after;
  if (session.lost()) return after;
  report_error(after.error());
  return After::GoOn;
}

// A line that quits is not kept in the history, as at the decode prompt.
bool quits(std::string_view line) {
  Result<console::Command> command = console::parse_command(line);
  return command && *command == console::Command(console::Bare::Quit);
}

// Whether the signals that came end the console: SIGTERM and SIGHUP always; SIGINT too when
// the lines come from a pipe, where it stops the script as a whole (after the command it
// ended), while at a prompt it ends the command alone.
bool ends(const SessionSignals& signals, bool typed) {
  return signals.ending() || (!typed && signals.came());
}

// Asks for lines and carries them out until the user quits or the lines end; a signal that
// ends the console (ends()) does so at once while a line is awaited, else after the command.
Result<void> run_lines(ConsoleWork& work, ConsoleSession& session, SessionSignals& signals,
                       ConsoleLines& lines, History& history,
                       std::optional<std::filesystem::path>& kept_at, bool typed, Output& out) {
  for (;;) {
    // While a line is typed SIGINT takes its usual course, the prompt's included; from a pipe,
    // where no editor gives a line up, it ends the console as the other signals do.
    if (typed) signals.stand_aside_for_interrupts();
    Result<std::optional<std::string>> line = lines.next();
    signals.watch_interrupts_again();
    if (!line) return pass_on(std::move(line));
    // A line that came with the signal is not carried out.
    if (!*line || ends(signals, typed)) return {};
    if (typed && !quits(**line)) keep(history, kept_at, **line);
    Result<After> after = carry_out(work, session, **line, out);
    if (!after) return pass_on(std::move(after));
    if (*after == After::Quit || ends(signals, typed)) return {};
    // The terminal echoed the Ctrl-C that ended the command: the prompt starts below it.
    if (typed && signals.came()) out.append("\n");
    (void)signals.forget_interrupts();
  }
}

}  // namespace

Result<void> run_console(const silkmap::parsers::Hwio& description, const Console& request,
                         const DecodeSettings& settings, Output& out) {
  SessionSignals signals;
  Result<ConsoleSession> session = ConsoleSession::open(request, signals);
  if (!session) return pass_on(std::move(session));
  ConsoleWork work(description, settings, out, *session, signals, request.force);

  const bool typed = is_terminal(STDIN_FILENO);
  std::optional<std::filesystem::path> kept_at = typed ? request.history : std::nullopt;
  History history = typed ? earlier_lines(kept_at) : History();
  const std::string message = std::string(description.name) + " console";
  const Question question{
      message,
      settings.styling.header_colour,
      settings.styling.escape_controls,
      &history,
      console::console_completion([&work]() -> const RegisterNames& { return work.names(); }),
      true,
      signals.ending_signals()};
  if (typed) {
    out.append("Connected to " + request.remote.text() + "; 'help' lists the commands\n");
  }
  ConsoleLines lines(question, out, typed, remote::StopSignals{signals.flag(), signals.set()});
  Result<void> ran = run_lines(work, *session, signals, lines, history, kept_at, typed, out);
  Result<void> ended = session->end();
  Result<void> flushed = out.flush();
  signals.finish();
  if (!ran) return ran;
  if (!ended) return ended;
  return flushed;
}

}  // namespace hexlore
