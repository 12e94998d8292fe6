/*
 * Works out the effect of a Tab from the text, the cursor and the caller's words, and keeps no
 * state: the caller says whether the Tab is a repeated one.
 */
#include "prompt/completion.hpp"

#include <algorithm>

#include "description/text/utf8.hpp"

namespace hexlore {

namespace {

// The length of the start `words` all share, cut back to a whole character.
std::size_t common_start(const std::vector<std::string>& words) {
  // `words` must not be empty.
  const std::string_view first = words.front();
  std::size_t common = first.size();
  for (const std::string& each : words) {
    // The shared length only shrinks from word to word, and a shorter word ends the comparison at
    // its own end.
    const auto differs =
        std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(common),
                      each.begin(), each.end())
            .first;
    common = static_cast<std::size_t>(differs - first.begin());
  }
  // Words may part in the middle of a multi-byte character, and half of one must not reach the
  // line.
  return silkmap::parsers::valid_utf8_prefix(first.substr(0, common));
}

}  // namespace

TabResult complete_first_word(const Completer& completer, std::string_view text, std::size_t cursor,
                              bool again) {
  const std::string_view before = text.substr(0, cursor);
  const std::size_t last_end = before.find_last_of(completer.word_ends);
  const bool in_first_word = last_end == std::string_view::npos;
  const bool at_word_end =
      cursor == text.size() || completer.word_ends.find(text[cursor]) != std::string_view::npos;
  // With the cursor inside a word nothing is done.
  if (!at_word_end || (!in_first_word && !completer.later_words)) return {};
  const std::size_t start = in_first_word ? 0 : last_end + 1;
  std::vector<std::string> found =
      in_first_word ? completer.words(before)
                    : completer.later_words(before.substr(0, start), before.substr(start));
  if (found.empty()) return {};
  if (found.size() == 1) {
    const std::string& only = found.front();
    const bool ends_itself =
        !only.empty() && completer.word_ends.find(only.back()) != std::string_view::npos;
    return {TabAction::Replace, ends_itself ? only : only + " ", start, {}};
  }
  // For UART0 and UART1, "UA" grows to "UART" (4 > 2); the next Tab finds 4 > 4 false and can list
  // both.
  if (const std::size_t common = common_start(found); common > cursor - start) {
    return {TabAction::Replace, found.front().substr(0, common), start, {}};
  }
  if (!again) return {};
  return {TabAction::List, {}, 0, std::move(found)};
}

}  // namespace hexlore
