// The text of a single-line prompt and its cursor, and what each key does to them. The
// text is always valid UTF-8 and the cursor always sits between two characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "prompt/keys.hpp"

namespace hexlore {

// What a key asks of the prompt.
enum class EditOutcome { Unchanged, Changed, Submit, Interrupt };

class LineEditor {
 public:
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

 private:
  std::size_t previous_boundary(std::size_t at) const;
  std::size_t next_boundary(std::size_t at) const;
  bool erase(std::size_t from, std::size_t to);

  std::string text_;
  std::size_t cursor_ = 0;
};

}  // namespace hexlore
