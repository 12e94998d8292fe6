#include "modes/interactive.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/output/output.hpp"
#include "decode/register_names.hpp"
#include "description/text/control_text.hpp"
#include "modes/kept_history.hpp"
#include "modes/register_completion.hpp"
#include "modes/typed_pairs.hpp"
#include "prompt/prompt.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Result;

// The session's greeting, "separateor" and all: kept as users know it; do not correct it.
constexpr std::string_view kBanner =
    "Enter address/value pairs separated with any separateor\n"
    "Type 'q' to quit.\n";

// Writes `text` on standard output at once: the session's own lines must be on screen
// before the prompt draws over the terminal.
Result<void> say(Output& output, std::string_view text) {
  output.append(text);
  return output.flush();
}

// Only the first character counts, so "quit" and "q 1 2" quit while " q" and "Q" are pairs.
bool is_quit(std::string_view answer) {
  return !answer.empty() && answer.front() == 'q';
}

// Asks until the prompt gives a line; an interrupted prompt has already moved to a fresh
// line and is simply asked again. The end of the keys ends the session with "Eof", as a
// failure of the terminal does with its own error.
Result<std::string> next_line(const Question& question, Output& out) {
  for (;;) {
    Result<Answer> answer = ask(question, out);
    if (!answer) return pass_on(std::move(answer));
    if (answer->kind == AnswerKind::EndOfInput) return silkmap::parsers::fail("Eof");
    if (answer->kind == AnswerKind::Line) return std::move(answer->text);
  }
}

// What the session decodes: pairs, and registers by name (typed_pairs.hpp); a line that is
// neither is reported on standard output.
class Answers {
 public:
  Answers(const silkmap::parsers::Hwio& description, const DecodeSettings& settings, Output& out)
      : out_(out),
        escape_controls_(settings.styling.escape_controls),
        pairs_(description, settings, out) {}

  // One typed answer that is not a quit: a pair, or a register's name and a value, is
  // decoded; anything else is reported on standard output and the session goes on. Only a
  // failed decode or write ends it.
  Result<void> handle(std::string_view answer) {
    std::optional<silkmap::parsers::Error> rejected;
    if (Result<void> decoded = pairs_.decode(answer, rejected); !decoded) return decoded;
    if (rejected) return reject(*rejected);
    return {};
  }

  const RegisterNames& names() { return pairs_.names(); }

 private:
  // The message may quote register names, whose controls a terminal is shown, not made to
  // obey, as in the decode views.
  Result<void> reject(const silkmap::parsers::Error& error) {
    std::string line = "Error: ";
    if (escape_controls_) {
      silkmap::parsers::append_escaped_message(line, error.message());
    } else {
      line += error.message();
    }
    line += '\n';
    return say(out_, line);
  }

  Output& out_;
  bool escape_controls_;
  TypedPairs pairs_;
};

}  // namespace

Result<void> run_interactive(const silkmap::parsers::Hwio& description,
                             const DecodeSettings& settings, bool prompt_colour, Output& out,
                             const std::optional<std::filesystem::path>& history_path) {
  if (Result<void> greeted = say(out, kBanner); !greeted) return greeted;
  Answers answers(description, settings, out);
  std::optional<std::filesystem::path> kept_at = history_path;
  History history = earlier_lines(kept_at);
  // The description's name is the prompt's message: on a terminal the prompt shows its
  // control characters, and those of the names and lines it offers, instead of obeying them.
  const Question question{
      description.name, prompt_colour, settings.styling.escape_controls, &history,
      register_completion([&answers]() -> const RegisterNames& { return answers.names(); })};
  for (;;) {
    Result<std::string> line = next_line(question, out);
    if (!line) return pass_on(std::move(line));
    if (is_quit(*line)) return say(out, "Quit!\n");
    keep(history, kept_at, *line);
    if (Result<void> handled = answers.handle(*line); !handled) {
      return handled;
    }
  }
}

}  // namespace hexlore
