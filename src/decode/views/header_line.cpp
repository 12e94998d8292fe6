#include "decode/views/header_line.hpp"

#include "decode/colour/colour.hpp"
#include "decode/text/number_text.hpp"

namespace hexlore {

void append_header(std::string& out, std::string_view name, Word address, Word value,
                   bool colouring) {
  render(out, bold(colour(name, Colour::Blue)), colouring);
  out += " // ";
  render(out, bold(colour(NumberText::padded_hex(address), Colour::BrightBlue)), colouring);
  out += ": ";
  render(out, colour(NumberText::padded_hex(value), Colour::BrightBlue), colouring);
  out += '\n';
}

void append_change_header(std::string& out, std::string_view name, Word address,
                          const Change& change, bool colouring) {
  append_header(out, name, address, change.shown(), colouring);
  out.pop_back();  // the line feed, to say where the value came from before it
  if (change.both()) {
    out += " (before: ";
    out += NumberText::padded_hex(*change.before).view();
    out += ")\n";
  } else {
    out += missing_side_note(change);
    out += '\n';
  }
}

std::string_view missing_side_note(const Change& change) {
  if (change.both()) return {};
  return change.after ? " (before: none)" : " (after: none)";
}

}  // namespace hexlore
