#include "interactive.hpp"

#include <string>
#include <string_view>
#include <variant>

#include "decode/decode.hpp"
#include "decode/output.hpp"
#include "decode/pair.hpp"
#include "prompt.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Result;

constexpr std::string_view kBanner =
    "Enter address/value pairs separated with any separateor\n"
    "Type 'q' to quit.\n";

// Writes `text` on standard output at once: the session's own lines must be on screen
// before the prompt draws over the terminal.
Result<void> say(std::string_view text) {
  Output& output = standard_output();
  output.append(text);
  return output.flush();
}

// Only the first character counts, so "quit" and "q 1 2" quit while " q" and "Q" are pairs.
bool is_quit(std::string_view answer) {
  return !answer.empty() && answer.front() == 'q';
}

// Asks until the prompt gives an answer or fails in a way that ends the session; an
// interrupted prompt has already moved to a fresh line and is simply asked again.
PromptAnswer next_answer(const Question& question) {
  for (;;) {
    PromptAnswer answer = ask(question);
    const auto* failure = std::get_if<PromptFailure>(&answer);
    if (failure == nullptr || failure->kind != PromptFailureKind::Interrupted) return answer;
  }
}

// One typed answer that is not a quit: a pair is decoded, anything else is reported on
// standard output and the session goes on. Only a failed decode or write ends it.
Result<void> handle_answer(const silkmap::parsers::Hwio64& description, std::string_view answer,
                           std::optional<std::uint64_t> max_width) {
  Result<AddrVal> pair = parse_addr_val(answer);
  if (!pair) return say("Error: " + pair.error().message() + "\n");
  return decode_one(description.peripherals, pair->address, pair->value, max_width);
}

}  // namespace

Result<void> run_interactive(const silkmap::parsers::Hwio64& description,
                             std::optional<std::uint64_t> max_width) {
  if (Result<void> greeted = say(kBanner); !greeted) return greeted;
  const Question question{"addr-val", description.name};
  for (;;) {
    PromptAnswer answer = next_answer(question);
    if (const auto* failure = std::get_if<PromptFailure>(&answer)) {
      return silkmap::parsers::fail(failure_name(*failure));
    }
    const std::string& text = std::get<std::string>(answer);
    if (is_quit(text)) return say("Quit!\n");
    if (Result<void> handled = handle_answer(description, text, max_width); !handled) {
      return handled;
    }
  }
}

}  // namespace hexlore
