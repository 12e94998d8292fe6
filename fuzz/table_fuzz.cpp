// Builds a table from arbitrary UTF-8: byte 0x1e starts a new row, 0x1f a new cell, the rest
// is cell text. Whatever the texts, every line of the drawing is as wide on the screen as
// every other, plain or styled, and the styled drawing is the plain one with the cell
// sequences put in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decode/terminal/terminfo.hpp"
#include "decode/views/table/table.hpp"
#include "description/text/utf8.hpp"
#include "description/text/width.hpp"

namespace {

constexpr char kRowMark = '\x1e';
constexpr char kCellMark = '\x1f';

// A few inks in turn, so that every kind of sequence shows up in the styled drawing.
hexlore::Ink ink_of(std::size_t cell) {
  switch (cell % 4) {
    case 1:
      return hexlore::Ink::bold_only();
    case 2:
      return hexlore::Ink::of(hexlore::Colour::BrightGreen);
    case 3:
      return hexlore::Ink::of(hexlore::Colour::BrightRed).bolded();
    default:
      return {};
  }
}

void fill(hexlore::Table& table, std::string_view input) {
  std::size_t cell = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i < input.size() && input[i] != kRowMark && input[i] != kCellMark) continue;
    table.add_cell(input.substr(start, i - start), ink_of(cell++));
    if (i < input.size() && input[i] == kRowMark) table.add_row();
    start = i + 1;
  }
}

// Every line of `drawing` ends with a line feed and has the same display width.
void check_even(std::string_view drawing) {
  if (drawing.empty() || drawing.back() != '\n') std::abort();
  std::size_t width = std::string_view::npos;
  for (std::size_t start = 0; start < drawing.size();) {
    const std::size_t end = drawing.find('\n', start);
    const std::size_t line_width =
        silkmap::parsers::display_width(drawing.substr(start, end - start));
    if (width != std::string_view::npos && line_width != width) std::abort();
    width = line_width;
    start = end + 1;
  }
}

// `styled` with every sequence of `sequences` taken out again.
std::string without_sequences(std::string styled, const hexlore::CellSequences& sequences) {
  std::string plain;
  for (std::size_t i = 0; i < styled.size();) {
    std::size_t skip = 0;
    for (const std::string* sequence :
         {&sequences.bold, &sequences.foreground[9], &sequences.foreground[10], &sequences.reset}) {
      if (!sequence->empty() && std::string_view(styled).substr(i).starts_with(*sequence)) {
        skip = sequence->size();
        break;
      }
    }
    if (skip > 0) {
      i += skip;
    } else {
      plain += styled[i++];
    }
  }
  return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // An escape character could begin a sequence in one cell that ends in another, which no
  // width count can follow; the texts of a description never hold one on a terminal.
  if (!silkmap::parsers::is_valid_utf8(input) || input.find('\x1b') != std::string_view::npos) {
    return 0;
  }
  hexlore::Table table;
  fill(table, input);

  std::string plain;
  table.render(plain, nullptr);
  check_even(plain);

  static const hexlore::CellSequences sequences =
      hexlore::cell_sequences(hexlore::TermInfo::builtin());
  std::string styled;
  table.render(styled, &sequences);
  check_even(styled);
  if (without_sequences(styled, sequences) != plain) std::abort();
  return 0;
}
