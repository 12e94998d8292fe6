/*
 * Applies decoded keys to one line of UTF-8 text and its byte-offset cursor, and reports through
 * an EditOutcome what the caller has to do next. A running history search gets each key first;
 * otherwise Tab completion and history walking are tried, and what remains goes to the plain
 * editing keys. All of these write the same text and cursor, so a recalled history line is edited
 * as a copy and the history stays as it was. Cursor steps and deletions rely on two boundary
 * helpers that skip UTF-8 continuation bytes.
 */
#include "prompt/line_editor.hpp"

#include <algorithm>

namespace hexlore {

namespace {

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

EditOutcome changed_if(bool changed) {
  return changed ? EditOutcome::Changed : EditOutcome::Unchanged;
}

// Shift alone does not move by word: "ESC [ 1 ; 5 C" carries 5 - 1 = 4, the Ctrl bit, and does,
// while a parameter of 2 gives 1 and moves one character.
constexpr std::uint8_t word_modifiers = alt_modifier | ctrl_modifier;

}  // namespace

EditOutcome LineEditor::apply(const Key& key) {
  const bool tab = key.kind == KeyKind::Control && key.control == 0x09;
  const bool again = tab_before_;
  // Updated before any return, so a key between two Tabs makes the second count as a first one
  // again.
  tab_before_ = tab;
  if (search_) return apply_search(key);
  if (tab && completer_) return complete(again);
  if (history_ != nullptr) {
    if (key.kind == KeyKind::Up) return changed_if(history_older());
    if (key.kind == KeyKind::Down) return changed_if(history_newer());
    if (key.kind == KeyKind::Control && key.control == 0x12) {  // Ctrl-R
      // Starting one past the newest line means that nothing has matched yet; the text and cursor
      // are copied for Ctrl-G to restore.
      search_ = Search{{}, history_->lines().size(), false, text_, cursor_};
      return EditOutcome::Changed;
    }
  }
  return apply_editing(key);
}

EditOutcome LineEditor::apply_editing(const Key& key) {
  const bool by_word = (key.modifiers & word_modifiers) != 0;
  switch (key.kind) {
    case KeyKind::Text:
      return changed_if(insert(key.text()));
    case KeyKind::Enter:
      return EditOutcome::Submit;
    case KeyKind::Backspace:
      return changed_if(delete_before());
    case KeyKind::Delete:
      return changed_if(delete_under());
    case KeyKind::Left:
      return changed_if(by_word ? move_word_left() : move_left());
    case KeyKind::Right:
      return changed_if(by_word ? move_word_right() : move_right());
    case KeyKind::Home:
      return changed_if(move_home());
    case KeyKind::End:
      return changed_if(move_end());
    case KeyKind::Control:
      // Only Control keys leave this switch for the one on the control byte below.
      break;
    case KeyKind::Up:
    case KeyKind::Down:
    case KeyKind::Escape:
    case KeyKind::Other:
      return EditOutcome::Unchanged;
  }
  switch (key.control) {
    case 0x01:  // Ctrl-A
      return changed_if(move_home());
    case 0x02:  // Ctrl-B
      return changed_if(move_left());
    case 0x03:  // Ctrl-C
      return EditOutcome::Interrupt;
    case 0x04:  // Ctrl-D deletes; it ends the input only where the caller asks so
      if (ctrl_d_ends_ && text_.empty()) return EditOutcome::End;
      return changed_if(delete_under());
    case 0x05:  // Ctrl-E
      return changed_if(move_end());
    case 0x06:  // Ctrl-F
      return changed_if(move_right());
    case 0x0b:  // Ctrl-K
      return changed_if(delete_to_end());
    case 0x15:  // Ctrl-U
      return changed_if(delete_to_start());
    case 0x17:  // Ctrl-W
      return changed_if(delete_word_before());
    default:
      return EditOutcome::Unchanged;
  }
}

void LineEditor::show(std::string text) {
  text_ = std::move(text);
  cursor_ = text_.size();
}

// With three lines, successive calls show indexes 2, 1 and 0, then give false.
bool LineEditor::history_older() {
  const std::vector<std::string>& lines = history_->lines();
  const std::size_t at = walked_to_.value_or(lines.size());
  if (at == 0) return false;
  // Saved on the first step only, so later steps don't overwrite the draft with a history line.
  // Edits made to a recalled line are dropped when the walk moves on.
  if (!walked_to_) draft_ = text_;
  walked_to_ = at - 1;
  show(lines[at - 1]);
  return true;
}

bool LineEditor::history_newer() {
  if (!walked_to_) return false;
  const std::vector<std::string>& lines = history_->lines();
  if (*walked_to_ + 1 < lines.size()) {
    walked_to_ = *walked_to_ + 1;
    show(lines[*walked_to_]);
  } else {
    walked_to_.reset();
    show(std::move(draft_));
  }
  return true;
}

std::optional<std::string> LineEditor::search_status() const {
  if (!search_) return std::nullopt;
  return (search_->nothing_found ? "(failed reverse-i-search)'" : "(reverse-i-search)'") +
         search_->query + "'";
}

bool LineEditor::search_back(std::size_t from) {
  const std::vector<std::string>& lines = history_->lines();
  // `from` is exclusive: the first line tested is `from` - 1. The cap lets a caller pass `at` + 1
  // even when `at` is already lines().size().
  for (std::size_t at = std::min(from, lines.size()); at-- > 0;) {
    // The last match in the line sets the cursor. When no line matches, the text, cursor and `at`
    // keep their values, so the previous match stays shown.
    const std::size_t found = lines[at].rfind(search_->query);
    if (found == std::string::npos) continue;
    search_->at = at;
    text_ = lines[at];
    cursor_ = found;
    return true;
  }
  return false;
}

// As a shell does: typing narrows the search, Ctrl-R goes on to older lines, Backspace
// widens it again from the newest line, Ctrl-G gives back the line from before the search,
// Enter takes the line found, and any other key takes it and then does what it does.
EditOutcome LineEditor::apply_search(const Key& key) {
  Search& search = *search_;
  if (key.kind == KeyKind::Text) {
    search.query += key.text();
    // The + 1 tests the line shown again, since it may still hold the longer query.
    search.nothing_found = !search_back(search.at + 1);
    return EditOutcome::Changed;
  }
  if (key.kind == KeyKind::Backspace) {
    if (search.query.empty()) return EditOutcome::Unchanged;
    do search.query.pop_back();
    while (!search.query.empty() && is_continuation(search.query.back()));
    search.nothing_found = !search_back(history_->lines().size());
    return EditOutcome::Changed;
  }
  if (key.kind == KeyKind::Control && key.control == 0x12) {
    if (search.query.empty()) return EditOutcome::Unchanged;
    // Without the + 1 the line shown is left out, so the search moves to an older one.
    search.nothing_found = !search_back(search.at);
    return EditOutcome::Changed;
  }
  if (key.kind == KeyKind::Control && key.control == 0x07) {  // Ctrl-G
    // Moved out before the reset, which destroys the object `search` refers to. The walk position
    // is untouched, so Up and Down go on from where they were.
    text_ = std::move(search.text_before);
    cursor_ = search.cursor_before;
    search_.reset();
    return EditOutcome::Changed;
  }
  search_.reset();
  // The line found now counts as typed text: the next Up saves it as the draft and starts from the
  // newest line.
  walked_to_.reset();
  if (key.kind == KeyKind::Escape) return EditOutcome::Changed;
  // This bypasses completion and history walking, so Tab, Up and Down only end the search.
  const EditOutcome outcome = apply_editing(key);
  // Even a key that edits nothing has closed the search, so its status must be redrawn away.
  return outcome == EditOutcome::Unchanged ? EditOutcome::Changed : outcome;
}

EditOutcome LineEditor::complete(bool again) {
  TabResult tab = complete_first_word(completer_, text_, cursor_, again);
  switch (tab.action) {
    case TabAction::Nothing:
      return EditOutcome::Unchanged;
    case TabAction::Replace:
      // Only the part from the word's start to the cursor is replaced: with "he x", start 0,
      // cursor 2 and the word "help", the text becomes "help x" and the cursor 4.
      text_.replace(tab.word_start, cursor_ - tab.word_start, tab.word);
      cursor_ = tab.word_start + tab.word.size();
      return EditOutcome::Changed;
    case TabAction::List:
      candidates_ = std::move(tab.candidates);
      return EditOutcome::List;
  }
  return EditOutcome::Unchanged;
}

bool LineEditor::insert(std::string_view character) {
  if (character.empty()) return false;
  text_.insert(cursor_, character);
  cursor_ += character.size();
  return true;
}

bool LineEditor::move_left() {
  if (cursor_ == 0) return false;
  cursor_ = previous_boundary(cursor_);
  return true;
}

bool LineEditor::move_right() {
  if (cursor_ == text_.size()) return false;
  cursor_ = next_boundary(cursor_);
  return true;
}

// Skips spaces, then the word before them: from the end of "ab cd " the cursor goes from 6 to 5,
// then to 3. Only a space separates words.
bool LineEditor::move_word_left() {
  const std::size_t start = cursor_;
  while (cursor_ > 0 && text_[cursor_ - 1] == ' ') --cursor_;
  while (cursor_ > 0 && text_[cursor_ - 1] != ' ') cursor_ = previous_boundary(cursor_);
  return cursor_ != start;
}

// Stops at the end of a word, not the start of the next: in "ab cd" it goes from 2 to 5.
bool LineEditor::move_word_right() {
  const std::size_t start = cursor_;
  while (cursor_ < text_.size() && text_[cursor_] == ' ') ++cursor_;
  while (cursor_ < text_.size() && text_[cursor_] != ' ') cursor_ = next_boundary(cursor_);
  return cursor_ != start;
}

bool LineEditor::move_home() {
  if (cursor_ == 0) return false;
  cursor_ = 0;
  return true;
}

bool LineEditor::move_end() {
  if (cursor_ == text_.size()) return false;
  cursor_ = text_.size();
  return true;
}

bool LineEditor::delete_before() {
  if (cursor_ == 0) return false;
  return erase(previous_boundary(cursor_), cursor_);
}

bool LineEditor::delete_under() {
  if (cursor_ == text_.size()) return false;
  return erase(cursor_, next_boundary(cursor_));
}

bool LineEditor::delete_word_before() {
  const std::size_t end = cursor_;
  // The move leaves the cursor at the start of the range to erase, so "ab cd " becomes "ab ".
  if (!move_word_left()) return false;
  return erase(cursor_, end);
}

bool LineEditor::delete_to_start() {
  return erase(0, cursor_);
}

bool LineEditor::delete_to_end() {
  return erase(cursor_, text_.size());
}

// `at` must be above 0, or the decrement wraps; callers check first. In "aé", 3 steps over the
// continuation byte at 2 and gives 1.
std::size_t LineEditor::previous_boundary(std::size_t at) const {
  do --at;
  while (at > 0 && is_continuation(text_[at]));
  return at;
}

// `at` must be below the text's size. In "aé", 1 skips 2 and gives 3, the end.
std::size_t LineEditor::next_boundary(std::size_t at) const {
  do ++at;
  while (at < text_.size() && is_continuation(text_[at]));
  return at;
}

// Both ends must be character boundaries with `from` not past `to`. An empty range gives false,
// which is why deleting to the start or end needs no check of its own.
bool LineEditor::erase(std::size_t from, std::size_t to) {
  if (from == to) return false;
  text_.erase(from, to - from);
  cursor_ = from;
  return true;
}

}  // namespace hexlore
