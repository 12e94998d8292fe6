// The fields view of a decoded register: the header line, a line with the peripheral, the
// access, the width and the reset value, then one aligned line per row (layout.hpp) with its
// bits, name, value and meaning, and a closing empty line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "decode/layout.hpp"
#include "decode/views/control_escape.hpp"
#include "decode/views/view.hpp"
#include "description/descriptions.hpp"

namespace hexlore {

// The descriptions to show under the rows, wrapped to `width` columns.
struct Described {
  const silkmap::parsers::Descriptions* descriptions = nullptr;
  std::size_t width = 0;
};

// The line under the header: "  TIMER0 · read-write · 32-bit · reset 0x00000000".
void append_register_details(std::string& out, const Located& found, ControlEscaper& escape);

class FieldsView {
 public:
  // `others`: the other registers at the address, named on a line of their own.
  void print(const Located& found, std::span<const Located> others, Word address, Word value,
             const Styling& styling, ControlEscaper& escape, std::string& out,
             const Described& described = {});

 private:
  // One row as shown; labels are ASCII, so their size is their width.
  struct Shown {
    std::size_t label_at, label_size;  // in labels_
    std::string_view name;
    std::string_view meaning;
    std::size_t name_width, value_width;
  };

  std::vector<BitSpan> rows_;
  std::vector<Shown> shown_;
  std::string labels_;  // every row's bit label, one after the other
  std::vector<std::string> others_;
};

}  // namespace hexlore
