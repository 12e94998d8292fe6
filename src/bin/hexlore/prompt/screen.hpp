// What the prompt puts on the terminal: the question line with the text typed so far, drawn
// again after each change, the candidates of a Tab listed under it, and the finished line that
// replaces it. Knows where the text wraps on a terminal of a given width, so it can get back to
// the prompt's first line, and remembers on which of the prompt's lines it left the cursor.
//
// The message, the line, the search and the candidates may come from a description or from the
// history file, so when told to escape controls the screen writes every control character in
// them visibly, as "\x1b" (as the decode views do on a terminal): none of them can retitle,
// clear or otherwise drive the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "prompt/line_editor.hpp"

namespace hexlore {

// A place on the terminal, counted from column 0 of the prompt's first line.
struct ScreenPosition {
  std::size_t row = 0;
  std::size_t column = 0;

  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

// Where drawing `text` from `start` on a terminal `width` columns wide leaves the cursor.
// A line that is filled exactly leaves it in the last column with the wrap still to come:
// the column is then `width`.
ScreenPosition position_after(std::string_view text, ScreenPosition start, std::size_t width);

// "? " in green, the message in bold, " › " with the "›" in grey; without `colour` the same
// characters alone.
std::string question_line(std::string_view message, bool colour = true);

// "✔ " in green, the message in bold, " · " with the "·" in grey, the answer in cyan, "\n";
// without `colour` the same characters alone.
std::string finished_line(std::string_view message, std::string_view answer, bool colour = true);

// The lines that list `names` under the prompt in columns, as many as fit `rows` lines of a
// terminal `width` columns wide with room left for the prompt; when not all fit, the last
// line says "… and N more".
std::vector<std::string> listing_lines(const std::vector<std::string>& names, std::size_t width,
                                       std::size_t rows);

class PromptScreen {
 public:
  explicit PromptScreen(std::string_view message, bool colour = true, bool escape_controls = true);

  // The first drawing, or a drawing over the last one, with the cursor where the editor has it;
  // the editor's search status, if any, on a line under it.
  void draw(std::string& out, const LineEditor& editor, std::size_t width);

  // Lists `names` under the prompt as listing_lines() lays them out; the next drawing draws the
  // prompt again below them.
  void list_below(std::string& out, const std::vector<std::string>& names, std::size_t width,
                  std::size_t rows);

  // The finished line for `answer`.
  void finish(std::string& out, std::string_view answer) const;

  // Takes the cursor to column 0 of the prompt's first line and clears from there to the end
  // of the screen.
  void erase(std::string& out) const;

  // Forgets the drawing, which is no longer known to be on screen, and clears the cursor's
  // line from column 0, so that the next drawing starts there.
  void start_over(std::string& out);

  // Takes the cursor to the start of the line below the prompt's last line.
  void move_below(std::string& out) const;

 private:
  // `text` as it is shown: with controls escaped when so told.
  std::string shown(std::string_view text) const;

  bool colour_;
  bool escape_controls_;
  std::string message_;  // as shown
  std::string question_;
  bool drawn_ = false;
  std::size_t cursor_row_ = 0;
  std::size_t last_row_ = 0;
  bool last_row_empty_ = false;  // the text filled its last line exactly
};

}  // namespace hexlore
