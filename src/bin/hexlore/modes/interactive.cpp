#include "modes/interactive.hpp"

#include <string>
#include <string_view>
#include <variant>

#include "decode/input/pair.hpp"
#include "decode/output/output.hpp"
#include "decode/views/control_escape.hpp"
#include "prompt/prompt.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Result;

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

// Asks until the prompt gives an answer or fails in a way that ends the session; an
// interrupted prompt has already moved to a fresh line and is simply asked again.
PromptAnswer next_answer(const Question& question, Output& out) {
  for (;;) {
    PromptAnswer answer = ask(question, out);
    const auto* failure = std::get_if<PromptFailure>(&answer);
    if (failure == nullptr || failure->kind != PromptFailureKind::Interrupted) return answer;
  }
}

// One typed answer that is not a quit: a pair is decoded, anything else is reported on
// standard output and the session goes on. Only a failed decode or write ends it.
Result<void> handle_answer(Decoder& decoder, Output& out, std::string_view answer) {
  Result<AddrVal> pair = parse_addr_val(answer);
  if (!pair) return say(out, "Error: " + pair.error().message() + "\n");
  return decoder.decode(pair->address, pair->value);
}

}  // namespace

Result<void> run_interactive(const silkmap::parsers::Hwio& description,
                             const DecodeSettings& settings, bool prompt_colour, Output& out) {
  if (Result<void> greeted = say(out, kBanner); !greeted) return greeted;
  // The description's name is the prompt's message: on a terminal its control characters
  // are shown, not obeyed.
  ControlEscaper escape(settings.styling.escape_controls);
  const Question question{escape(description.name), prompt_colour};
  Decoder decoder(description.peripherals, out, settings);
  for (;;) {
    PromptAnswer answer = next_answer(question, out);
    if (const auto* failure = std::get_if<PromptFailure>(&answer)) {
      return silkmap::parsers::fail(failure_name(*failure));
    }
    const std::string& text = std::get<std::string>(answer);
    if (is_quit(text)) return say(out, "Quit!\n");
    if (Result<void> handled = handle_answer(decoder, out, text); !handled) {
      return handled;
    }
  }
}

}  // namespace hexlore
