// Takes arbitrary lines apart as the console does, and presses Tab at every place of each
// against a small description whose names share starts inside a character ("RÉG", "RÊVE").
// Whatever the line:
// - a command is read or refused, never a crash; the words of a command that it read are
//   pieces of the line, those parted by blanks none empty and without a blank;
// - Tab completes, lists or does nothing: a completed word starts where a word of the line
//   starts, at or before the cursor, and goes on from what was typed there; with it in place
//   a line of valid UTF-8 stays so; a list holds several words, sorted, each once.
//
// Input: lines parted by line ends, each tried on its own, as the console is given them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "decode/register_names.hpp"
#include "description/load.hpp"
#include "description/text/utf8.hpp"
#include "modes/console/console_command.hpp"
#include "modes/console/console_completion.hpp"
#include "prompt/completion.hpp"

namespace {

using hexlore::TabAction;
using hexlore::TabResult;

void check(bool holds) {
  if (!holds) std::abort();
}

// Two peripherals with a register of one name (CTRL), fields to assign, and names that part
// inside a character of two bytes.
constexpr std::string_view kDescription = R"({"name":"console-chip","peripherals":[
 {"name":"UART0","addr":4096,"registers":[
  {"name":"CTRL","addr":4096,"offset":0,"width":32,"reset_value":0,"perm":"ReadWrite",
   "fields":[{"name":"EN","mask":1,"values":[]},{"name":"ÉTAT","mask":6,"values":[]},
             {"name":"ÊTRE","mask":8,"values":[["UN",1,false]]}]},
  {"name":"BAUD","addr":4100,"offset":4,"width":16,"reset_value":0,"perm":"ReadWrite",
   "fields":[]}]},
 {"name":"RÉG","addr":8192,"registers":[
  {"name":"CTRL","addr":8192,"offset":0,"width":8,"reset_value":0,"perm":"Read","fields":[]},
  {"name":"RÊVE","addr":8193,"offset":1,"width":8,"reset_value":0,"perm":"Write",
   "fields":[{"name":"X","mask":255,"values":[]}]}]}]})";

constexpr std::size_t kLongestLine = 200;
constexpr std::string_view kBlanks = " \t";

const silkmap::parsers::Hwio& description() {
  static const auto loaded = silkmap::parsers::parse_description(kDescription);
  check(loaded.has_value());
  return *loaded;
}

bool is_piece_of(std::string_view line, std::string_view word) {
  return line.find(word) != std::string_view::npos;
}

// A word that blanks parted from the rest.
void check_word(std::string_view line, std::string_view word) {
  check(!word.empty() && word.find_first_of(kBlanks) == std::string_view::npos);
  check(is_piece_of(line, word));
}

void check_words(std::string_view line, const std::vector<std::string>& words) {
  for (const std::string& word : words) check_word(line, word);
}

void check_command(std::string_view line, const hexlore::console::Command& command) {
  namespace console = hexlore::console;
  std::visit(
      [line](const auto& read) {
        using Kind = std::decay_t<decltype(read)>;
        if constexpr (std::is_same_v<Kind, console::ReadLine>) {
          check(!read.targets.empty());
          check_words(line, read.targets);
        } else if constexpr (std::is_same_v<Kind, console::WriteLine>) {
          if (!read.name.empty()) check_word(line, read.name);
          check(!read.assignments.empty());
          check_words(line, read.assignments);
        } else if constexpr (std::is_same_v<Kind, console::WatchLine>) {
          check(!read.targets.empty() && read.interval.count() >= 0);
          check_words(line, read.targets);
          for (const std::string& until : read.until) check(is_piece_of(line, until));
        } else if constexpr (std::is_same_v<Kind, console::DiffLine>) {
          check_word(line, read.snapshot);
        } else if constexpr (std::is_same_v<Kind, console::SaveLine>) {
          check_word(line, read.file);
          check_words(line, read.targets);
        } else if constexpr (std::is_same_v<Kind, console::DecodeLine>) {
          check(!read.pair.empty() && is_piece_of(line, read.pair));
        } else if constexpr (std::is_same_v<Kind, console::MonitorLine>) {
          check(!read.text.empty() && is_piece_of(line, read.text));
        }
      },
      command);
}

void check_parse(std::string_view line) {
  const auto command = hexlore::console::parse_command(line);
  if (command) {
    check_command(line, *command);
  } else {
    check(!command.error().message().empty());
  }
}

void check_tab(const hexlore::Completer& completer, std::string_view line, std::size_t cursor,
               bool again) {
  const TabResult result = hexlore::complete_first_word(completer, line, cursor, again);
  switch (result.action) {
    case TabAction::Nothing:
      check(result.word.empty() && result.candidates.empty());
      return;
    case TabAction::Replace: {
      check(result.word_start <= cursor && !result.word.empty());
      const std::string_view typed = line.substr(result.word_start, cursor - result.word_start);
      check(result.word.size() > typed.size() && result.word.starts_with(typed));
      const std::string completed = std::string(line.substr(0, result.word_start)) + result.word +
                                    std::string(line.substr(cursor));
      check(!silkmap::parsers::is_valid_utf8(line) || silkmap::parsers::is_valid_utf8(completed));
      return;
    }
    case TabAction::List:
      check(again && result.candidates.size() >= 2);
      check(std::is_sorted(result.candidates.begin(), result.candidates.end()));
      check(std::adjacent_find(result.candidates.begin(), result.candidates.end()) ==
            result.candidates.end());
      return;
  }
  check(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const hexlore::RegisterNames names(description().peripherals);
  static const hexlore::Completer completer =
      hexlore::console::console_completion([]() -> const hexlore::RegisterNames& { return names; });
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, std::min(end, kLongestLine));
    input.remove_prefix(std::min(end + 1, input.size()));
    check_parse(line);
    for (std::size_t cursor = 0; cursor <= line.size(); ++cursor) {
      check_tab(completer, line, cursor, false);
      check_tab(completer, line, cursor, true);
    }
  }
  return 0;
}
