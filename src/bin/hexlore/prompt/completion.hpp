// Tab completion at the prompt: what a Tab does to the line, given the words the caller offers
// for a start and the characters that end a word. The first word of the line is completed,
// and a later one where the caller offers words for it, only with the cursor at its end. What the
// words are (register names, say) and where a word ends (where a pair's pieces do) is the caller's:
// nothing here knows the syntax of the lines typed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hexlore {

struct Completer {
  // The words that complete a start, sorted.
  std::function<std::vector<std::string>(std::string_view start)> words;
  // The characters that end a word.
  std::string_view word_ends;
  // The words that complete a later word's start, sorted, given the line before that word;
  // none: only the first word is completed.
  std::function<std::vector<std::string>(std::string_view before, std::string_view start)>
      later_words = nullptr;

  explicit operator bool() const { return static_cast<bool>(words); }
};

enum class TabAction { Nothing, Replace, List };

struct TabResult {
  TabAction action = TabAction::Nothing;
  std::string word;                     // Replace: what takes the place of the word
  std::size_t word_start = 0;           // Replace: where the word starts
  std::vector<std::string> candidates;  // List: what to show under the line
};

// What a Tab does with the cursor at byte `cursor` of `text`; `again` when the key before it
// was a Tab too. A single candidate replaces the word whole and followed by a blank (unless it
// ends in a character that ends a word, "FIELD=" say, which the next word follows); several
// replace it by their longest common start when that is longer. When it is not, a second Tab
// lists them.
TabResult complete_first_word(const Completer& completer, std::string_view text, std::size_t cursor,
                              bool again);

}  // namespace hexlore
