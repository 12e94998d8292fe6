/*
 * Turns one typed line into a Command, or into an error about its shape. parse_command trims the
 * line and looks its first word up in kWords; without a match the whole line becomes a DecodeLine.
 * The text after monitor and decode is handed on unsplit, while for the other commands words_of
 * splits it and a helper checks the words and fills the command's struct. The same table feeds
 * help_text and, through command_words, the completion of words. Nothing is kept between lines, so
 * each is parsed on its own.
 */
#include "modes/console/console_command.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "decode/register_names.hpp"
#include "number_args.hpp"

namespace hexlore::console {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;

// Other white space, such as a carriage return, does not part words and stays in the word it
// touches.
constexpr std::string_view kBlanks = " \t";

// The order here is the order `help` shows. The entries view string literals, so a view or span
// taken from the table stays valid for the whole run.
constexpr std::array<CommandWord, 11> kWords{{
    {"read", "read TARGET...", "Read registers and decode them"},
    {"write", "write REGISTER ASSIGNMENT...", "Write fields of a register, then read it back"},
    {"watch", "watch [--interval S] [--count N] [--until C] TARGET...",
     "Read registers again and again and show what changes; Ctrl-C ends it"},
    {"diff", "diff SNAPSHOT", "Show the registers that differ between a snapshot and the chip"},
    {"save", "save FILE [TARGET...]",
     "Write the registers' values to FILE as address/value pairs (all of them without targets)"},
    {"decode", "decode ADDR|NAME VALUE",
     "Decode a value without asking the chip, as does a line that starts with no command"},
    {"halt", "halt", "Halt the target until continue"},
    {"continue", "continue", "Let the halted target run again"},
    {"monitor", "monitor TEXT", "Hand TEXT to the debug server as one of its own commands"},
    {"help", "help", "Show this list"},
    {"quit", "quit", "End the console, leaving the target as it is (so does Ctrl-D)"},
}};

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  // A non-blank is known to exist by now, so the backward search finds one: for " ab " the length
  // is 2 - 1 + 1 = 2.
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

Result<Command> read_line(std::vector<std::string> words) {
  if (words.empty()) return fail("read needs at least one TARGET");
  return Command(ReadLine{std::move(words)});
}

Result<Command> write_line(std::vector<std::string> words) {
  if (words.size() < 2) return fail("write needs REGISTER and ASSIGNMENT...");
  WriteLine line;
  // A name leaves `addr` at 0 and an address leaves `name` empty, which is how the two are told
  // apart later.
  if (looks_like_register_name(words.front())) {
    line.name = words.front();
  } else {
    Result<std::uint64_t> address = parse_number_arg(words.front());
    if (!address) {
      return fail("invalid REGISTER '" + words.front() + "': " + address.error().message());
    }
    line.addr = *address;
  }
  line.assignments.assign(words.begin() + 1, words.end());
  return Command(std::move(line));
}

// The value of a watch option, given as `--interval S` or `--interval=S`; `at` is moved past
// what it took.
Result<std::string> option_value(const std::vector<std::string>& words, std::size_t& at,
                                 std::string_view option) {
  const std::string& word = words[at];
  // watch_option has matched the word, so a longer one must be the `=` form: `--count=5` gives
  // "5", and `--count=` gives an empty value that is not refused here.
  if (word.size() > option.size()) return word.substr(option.size() + 1);
  if (at + 1 == words.size()) return fail("watch: " + std::string(option) + " needs a value");
  // The next word is the value whatever it looks like: `--until --count` takes "--count" as the
  // condition. Moving `at` keeps the loop in watch_line from taking the value for a target.
  return words[++at];
}

// The option of a word that starts with "--": its name, or nothing for none of watch's.
std::optional<std::string_view> watch_option(std::string_view word) {
  for (const std::string_view option : {"--interval", "--count", "--until"}) {
    // A word that starts with the option without being equal to it is longer, so the index is in
    // range. The test for '=' keeps `--counter` from passing as --count.
    if (word == option || (word.starts_with(option) && word[option.size()] == '=')) {
      return option;
    }
  }
  return std::nullopt;
}

Result<void> take_watch_option(WatchLine& line, std::string_view option, const std::string& value) {
  const auto invalid = [&](const silkmap::parsers::Error& error) {
    return fail("watch: invalid value '" + value + "' for " + std::string(option) + ": " +
                error.message());
  };
  if (option == "--until") {
    // Conditions add up when the option is repeated, while a second --interval or --count replaces
    // the first.
    line.until.push_back(value);
  } else if (option == "--interval") {
    Result<std::chrono::nanoseconds> seconds = parse_seconds_arg(value);
    if (!seconds) return invalid(seconds.error());
    line.interval = *seconds;
  } else {
    Result<std::uint64_t> count = parse_decimal_arg(value);
    if (!count) return invalid(count.error());
    // A count of 0 in WatchLine means no limit, so a typed 0 would start an endless watch if it
    // were let through.
    if (*count == 0) return invalid(silkmap::parsers::Error("the count must be at least 1"));
    line.count = *count;
  }
  return {};
}

Result<Command> watch_line(const std::vector<std::string>& words) {
  WatchLine line;
  // Options may stand before, between or after the targets: `A --count 3 B` gives the targets A
  // and B and a count of 3.
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (!word.starts_with("--")) {
      line.targets.push_back(word);
      continue;
    }
    const std::optional<std::string_view> option = watch_option(word);
    if (!option) return fail("watch: unknown option '" + word + "'");
    Result<std::string> value = option_value(words, at, *option);
    if (!value) return pass_on(std::move(value));
    if (Result<void> taken = take_watch_option(line, *option, *value); !taken) {
      return pass_on(std::move(taken));
    }
  }
  if (line.targets.empty()) return fail("watch needs at least one TARGET");
  return Command(std::move(line));
}

Result<Command> diff_line(const std::vector<std::string>& words) {
  if (words.size() != 1) return fail("diff takes one SNAPSHOT");
  return Command(DiffLine{words.front()});
}

Result<Command> save_line(std::vector<std::string> words) {
  if (words.empty()) return fail("save needs a FILE");
  SaveLine line{std::move(words.front()), {}};
  // The first word has been moved from, so the targets start at the second.
  line.targets.assign(std::make_move_iterator(words.begin() + 1),
                      std::make_move_iterator(words.end()));
  return Command(std::move(line));
}

Result<Command> bare(std::string_view word, const std::vector<std::string>& words, Bare command) {
  if (!words.empty()) return fail(std::string(word) + " takes nothing after it");
  return Command(command);
}

}  // namespace

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    // The last word has no blank after it and the search gives npos, which min turns into the end
    // of the text; the next search for a start then fails and ends the loop.
    const std::size_t end = std::min(text.find_first_of(kBlanks, start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(kBlanks, end);
  }
  return words;
}

std::span<const CommandWord> command_words() {
  return kWords;
}

// The match is exact, case included: a line that starts with `READ` is taken as a pair to decode.
bool is_command_word(std::string_view word) {
  return std::any_of(kWords.begin(), kWords.end(),
                     [&](const CommandWord& each) { return each.word == word; });
}

Result<Command> parse_command(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.empty()) return Command(Bare::Blank);
  const std::size_t word_end = std::min(text.find_first_of(kBlanks), text.size());
  const std::string_view word = text.substr(0, word_end);
  const std::string_view rest = trimmed(text.substr(word_end));
  // The first word belongs to the pair here, so the whole text is kept, not `rest`.
  if (!is_command_word(word)) return Command(DecodeLine{std::string(text)});
  if (word == "monitor") {
    if (rest.empty()) return fail("monitor needs the TEXT of a command");
    // Only the ends are trimmed; runs of blanks inside the text reach the server's command as
    // typed.
    return Command(MonitorLine{std::string(rest)});
  }
  if (word == "decode") {
    if (rest.empty()) return fail("decode needs ADDR|NAME and VALUE");
    return Command(DecodeLine{std::string(rest)});
  }
  std::vector<std::string> words = words_of(rest);
  if (word == "read") return read_line(std::move(words));
  if (word == "write") return write_line(std::move(words));
  if (word == "watch") return watch_line(words);
  if (word == "diff") return diff_line(words);
  if (word == "save") return save_line(std::move(words));
  if (word == "halt") return bare(word, words, Bare::Halt);
  if (word == "continue") return bare(word, words, Bare::Continue);
  if (word == "help") return bare(word, words, Bare::Help);
  // Only `quit` is left at this point. A word added to kWords without a branch above would end up
  // here and be parsed as Quit.
  return bare(word, words, Bare::Quit);
}

std::string help_text() {
  std::size_t widest = 0;
  for (const CommandWord& each : kWords) widest = std::max(widest, each.usage.size());
  std::string text;
  for (const CommandWord& each : kWords) {
    text += "  ";
    text += each.usage;
    // Pads to two blanks past the longest usage, so the descriptions line up. The widest is
    // watch's at 54 characters, so `halt` gets 54 + 2 - 4 = 52 blanks; `widest` is at least each
    // size, so the subtraction cannot wrap.
    text.append(widest + 2 - each.usage.size(), ' ');
    text += each.about;
    text += '\n';
  }
  return text;
}

}  // namespace hexlore::console
