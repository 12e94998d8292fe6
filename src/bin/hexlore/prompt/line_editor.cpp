#include "prompt/line_editor.hpp"

namespace hexlore {

namespace {

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

EditOutcome changed_if(bool changed) {
  return changed ? EditOutcome::Changed : EditOutcome::Unchanged;
}

constexpr std::uint8_t word_modifiers = alt_modifier | ctrl_modifier;

}  // namespace

EditOutcome LineEditor::apply(const Key& key) {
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
    case 0x04:  // Ctrl-D deletes; it never ends the input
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

bool LineEditor::move_word_left() {
  const std::size_t start = cursor_;
  while (cursor_ > 0 && text_[cursor_ - 1] == ' ') --cursor_;
  while (cursor_ > 0 && text_[cursor_ - 1] != ' ') cursor_ = previous_boundary(cursor_);
  return cursor_ != start;
}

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
  if (!move_word_left()) return false;
  return erase(cursor_, end);
}

bool LineEditor::delete_to_start() {
  return erase(0, cursor_);
}

bool LineEditor::delete_to_end() {
  return erase(cursor_, text_.size());
}

std::size_t LineEditor::previous_boundary(std::size_t at) const {
  do --at;
  while (at > 0 && is_continuation(text_[at]));
  return at;
}

std::size_t LineEditor::next_boundary(std::size_t at) const {
  do ++at;
  while (at < text_.size() && is_continuation(text_[at]));
  return at;
}

bool LineEditor::erase(std::size_t from, std::size_t to) {
  if (from == to) return false;
  text_.erase(from, to - from);
  cursor_ = from;
  return true;
}

}  // namespace hexlore
