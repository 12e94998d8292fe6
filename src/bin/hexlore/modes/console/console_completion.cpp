/*
 * Builds the Completer that offers words for a console line. The first word may be a command or a
 * register name, as a line without a command is a pair to decode. For later words, the text before
 * the cursor's word is split with words_of, and the command and the number of words already there
 * decide between register names, field names and nothing.
 */
#include "modes/console/console_completion.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "modes/console/console_command.hpp"

namespace hexlore::console {

namespace {

// A blank ends a word, and "=" a field's name in an assignment.
constexpr std::string_view kWordEnds = " \t=";

std::vector<std::string> sorted_union(std::vector<std::string> a, std::vector<std::string> b) {
  a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
  std::sort(a.begin(), a.end());
  // unique drops only neighbours that are equal, so the sort must come first; a register named
  // like a command is then offered once.
  a.erase(std::unique(a.begin(), a.end()), a.end());
  return a;
}

std::vector<std::string> command_words_from(std::string_view start) {
  std::vector<std::string> found;
  for (const CommandWord& each : command_words()) {
    if (each.word.starts_with(start)) found.emplace_back(each.word);
  }
  return found;
}

// "TXEN=" and the rest of the register's fields that start so.
std::vector<std::string> fields_from(const RegisterNames& names, std::string_view reg,
                                     std::string_view start) {
  std::vector<std::string> found;
  Result<Located> located = names.find(reg);
  // A register that is not found gives no offers instead of an error, as the line is still being
  // typed.
  if (!located) return found;
  for (const Field& field : located->reg->fields) {
    if (field.name.starts_with(start)) found.push_back(std::string(field.name) + "=");
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

// `names` is copied into both callbacks and called at each completion, so whatever it refers to
// must outlive the Completer.
Completer console_completion(std::function<const RegisterNames&()> names) {
  Completer completer{[names](std::string_view start) {
                        return sorted_union(command_words_from(start),
                                            names().starting_with(start));
                      },
                      kWordEnds};
  completer.later_words = [names](std::string_view before, std::string_view start) {
    const std::vector<std::string> words = words_of(before);
    // Blanks alone before the word: it is the first word still.
    if (words.empty()) return sorted_union(command_words_from(start), names().starting_with(start));
    const std::string& command = words.front();
    // Within an assignment, past its "=", a value follows: nothing is offered.
    if (!before.empty() && before.back() == '=') return std::vector<std::string>();
    // After `write REG A=1` the register is still words[1], so each further assignment gets its
    // fields too; with `write` alone, register names are offered below.
    if (command == "write" && words.size() >= 2) return fields_from(names(), words[1], start);
    // The word after `save` is a file name; targets start after it.
    if (command == "save" && words.size() < 2) return std::vector<std::string>();
    if (command == "decode" && words.size() >= 2) return std::vector<std::string>();
    if (command == "read" || command == "write" || command == "watch" || command == "save" ||
        command == "decode") {
      return names().starting_with(start);
    }
    return std::vector<std::string>();
  };
  return completer;
}

}  // namespace hexlore::console
