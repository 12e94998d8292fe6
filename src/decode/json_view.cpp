/*
 * Appends one register and its value to the caller's string as a single line of JSON: the
 * register's members, then an array of its rows in the order register_rows gives. Commas and
 * braces are written by hand, so each helper depends on what its caller has already put out.
 */
#include "json_view.hpp"

#include "json_text.hpp"
#include "number_text.hpp"

namespace hexlore {

namespace {

std::string_view kind_text(RowKind kind) {
  switch (kind) {
    case RowKind::Bits:
      return "field";
    case RowKind::Reserved:
      return "reserved";
    case RowKind::Beyond:
      return "beyond";
  }
  return "field";
}

// Quoted because readers that hold JSON numbers as doubles lose digits above 2^53.
void append_hex_string(std::string& out, NumberText text) {
  out += '"';
  out += text.view();
  out += '"';
}

void append_row(std::string& out, const Row& row, bool for_terminal) {
  out += "{\"kind\":\"";
  out += kind_text(row.kind);
  out += "\",\"high\":";
  out += NumberText::decimal(row.high).view();
  out += ",\"low\":";
  out += NumberText::decimal(row.low).view();
  // Rows of the other kinds carry no "name" or "meaning" member at all, whereas a field without a
  // named value has a null meaning.
  if (row.kind == RowKind::Bits) {
    out += ",\"name\":";
    append_json_string(out, row.name, for_terminal);
  }
  out += ",\"value\":";
  append_hex_string(out, NumberText::short_hex(row.value));
  if (row.kind == RowKind::Bits) {
    out += ",\"meaning\":";
    if (row.has_meaning) {
      append_json_string(out, row.meaning, for_terminal);
    } else {
      out += "null";
    }
  }
  out += '}';
}

}  // namespace

// Writes no braces and no outer commas, so the caller can add members of its own. `found.reg` and
// `found.peripheral` must not be null; a null `value` leaves that member out.
void append_register_members(std::string& out, const Located& found, const Word* value,
                             bool for_terminal) {
  const Register& reg = *found.reg;
  out += "\"peripheral\":";
  append_json_string(out, found.peripheral->name, for_terminal);
  out += ",\"register\":";
  append_json_string(out, reg.name, for_terminal);
  out += ",\"address\":";
  append_hex_string(out, NumberText::padded_hex(reg.addr));
  if (value != nullptr) {
    out += ",\"value\":";
    append_hex_string(out, NumberText::padded_hex(*value));
  }
  out += ",\"width\":";
  out += NumberText::decimal(reg.width).view();
  out += ",\"access\":\"";
  out += access_text(reg.perm);
  out += "\",\"reset_value\":";
  append_hex_string(out, NumberText::padded_hex(reg.reset_value));
}

void JsonView::print(const Located& found, Word value, bool for_terminal, std::string& out) {
  // register_rows clears rows_ first, so nothing stays from an earlier call.
  register_rows(*found.reg, value, rows_);
  out += '{';
  append_register_members(out, found, &value, for_terminal);
  out += ",\"rows\":[";
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i != 0) out += ',';
    append_row(out, rows_[i], for_terminal);
  }
  out += "]}\n";
}

}  // namespace hexlore
