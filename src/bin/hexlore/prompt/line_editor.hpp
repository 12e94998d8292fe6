// The text of a single-line prompt and its cursor, and what each key does to them. The
// text is always valid UTF-8 and the cursor always sits between two characters.
//
// Given a history, Up and Down walk through it (the text being typed comes back after the
// newest line) and Ctrl-R searches back through it. Given a completer, Tab completes the
// word at the cursor as completion.hpp says; a second Tab asks for the candidates to be
// listed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prompt/completion.hpp"
#include "prompt/history.hpp"
#include "prompt/keys.hpp"

namespace hexlore {

// What a key asks of the prompt. List: show candidates() under the line. End: no more lines.
enum class EditOutcome { Unchanged, Changed, Submit, Interrupt, List, End };

class LineEditor {
 public:
  LineEditor() = default;
  // `ctrl_d_ends`: Ctrl-D on an empty line ends the input, as a shell's does.
  LineEditor(const History* history, Completer completer, bool ctrl_d_ends = false)
      : history_(history), completer_(std::move(completer)), ctrl_d_ends_(ctrl_d_ends) {}

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }  // a byte offset into text()

  EditOutcome apply(const Key& key);

  // Each gives whether the text or the cursor changed.
  bool insert(std::string_view character);
  bool move_left();
  bool move_right();
  bool move_word_left();
  bool move_word_right();
  bool move_home();
  bool move_end();
  bool delete_before();
  bool delete_under();
  bool delete_word_before();
  bool delete_to_start();
  bool delete_to_end();

  bool history_older();
  bool history_newer();

  // While Ctrl-R searches: what it shows under the line, the text searched for with
  // "(reverse-i-search)" or, when no line holds it, "(failed reverse-i-search)" before it.
  std::optional<std::string> search_status() const;

  // The candidates of the last List.
  const std::vector<std::string>& candidates() const { return candidates_; }

 private:
  struct Search {
    std::string query;
    std::size_t at;  // the line of the history shown, lines().size() before the first match
    bool nothing_found = false;  // by the last step, which the status says
    std::string text_before;     // what Ctrl-G gives back
    std::size_t cursor_before;
  };

  EditOutcome apply_editing(const Key& key);
  EditOutcome apply_search(const Key& key);
  // The newest line at or before `from` holding the query, shown with the cursor on it.
  bool search_back(std::size_t from);
  EditOutcome complete(bool again);
  void show(std::string text);

  std::size_t previous_boundary(std::size_t at) const;
  std::size_t next_boundary(std::size_t at) const;
  bool erase(std::size_t from, std::size_t to);

  std::string text_;
  std::size_t cursor_ = 0;

  const History* history_ = nullptr;
  std::optional<std::size_t> walked_to_;  // the history line shown; none: the draft
  std::string draft_;                     // what was typed before walking into the history
  std::optional<Search> search_;

  Completer completer_;
  bool ctrl_d_ends_ = false;
  bool tab_before_ = false;
  std::vector<std::string> candidates_;
};

}  // namespace hexlore
