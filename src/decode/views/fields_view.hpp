// The fields view of a decoded register: the header line, a line with the peripheral, the
// access, the width and the reset value, then one aligned line per row (rows.hpp) with its
// bits, name, value and meaning, and a closing empty line.
#pragma once

#include <string>
#include <vector>

#include "decode/rows.hpp"
#include "decode/views/control_escape.hpp"
#include "decode/views/view.hpp"

namespace hexlore {

// The line under the header: "  TIMER0 · read-write · 32-bit · reset 0x00000000".
void append_register_details(std::string& out, const Located& found, ControlEscaper& escape);

class FieldsView {
 public:
  void print(const Located& found, Word address, Word value, const Styling& styling,
             ControlEscaper& escape, std::string& out);

 private:
  // One row as shown; labels are ASCII, so their size is their width.
  struct Shown {
    std::size_t label_at, label_size;  // in labels_
    std::string_view name;
    std::string_view meaning;
    std::size_t name_width, value_width;
  };

  std::vector<Row> rows_;
  std::vector<Shown> shown_;
  std::string labels_;  // every row's bit label, one after the other
};

}  // namespace hexlore
