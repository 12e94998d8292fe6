#include "decode/views/json_view.hpp"

#include "decode/views/json_text.hpp"
#include "decode/views/number_text.hpp"

namespace hexlore {

namespace {

// The room made for a register's object. The room is filled with zeros before it is written,
// so it is kept near what is needed; a longer object grows it (the writer checks every
// piece), so a key added here makes no overflow. Per row besides its quoted name and
// meaning: the keys, the longest kind, two bit numbers (counted as ten digits each), a value
// of "0x" and sixteen digits, "null" and the comma before the next row.
constexpr std::size_t kRowBytes = 112;
// The same for the keys of a register besides its two quoted names, with "{", ",\"rows\":["
// and "]}\n" around them, the width counted as twenty digits.
constexpr std::size_t kRegisterBytes = 192;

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

void put_hex_string(PresizedWriter& out, NumberText text) {
  out.put('"');
  out.put(text.view());
  out.put('"');
}

void put_row(PresizedWriter& out, const Row& row, bool for_terminal) {
  out.put("{\"kind\":\"");
  out.put(kind_text(row.kind));
  out.put("\",\"high\":");
  out.put(NumberText::decimal(row.high).view());
  out.put(",\"low\":");
  out.put(NumberText::decimal(row.low).view());
  if (row.kind == RowKind::Bits) {
    out.put(",\"name\":");
    put_json_string(out, row.name, for_terminal);
  }
  out.put(",\"value\":");
  put_hex_string(out, NumberText::short_hex(row.value));
  if (row.kind == RowKind::Bits) {
    out.put(",\"meaning\":");
    if (row.has_meaning) {
      put_json_string(out, row.meaning, for_terminal);
    } else {
      out.put("null");
    }
  }
  out.put('}');
}

}  // namespace

std::size_t register_members_bound(const Located& found) {
  return kRegisterBytes + json_string_room(found.peripheral->name) +
         json_string_room(found.reg->name);
}

void put_register_members(PresizedWriter& out, const Located& found, const Word* value,
                          bool for_terminal) {
  const Register& reg = *found.reg;
  out.put("\"peripheral\":");
  put_json_string(out, found.peripheral->name, for_terminal);
  out.put(",\"register\":");
  put_json_string(out, reg.name, for_terminal);
  out.put(",\"address\":");
  put_hex_string(out, NumberText::padded_hex(reg.addr));
  if (value != nullptr) {
    out.put(",\"value\":");
    put_hex_string(out, NumberText::padded_hex(*value));
  }
  out.put(",\"width\":");
  out.put(NumberText::decimal(reg.width).view());
  out.put(",\"access\":\"");
  out.put(access_text(reg.perm));
  out.put("\",\"reset_value\":");
  put_hex_string(out, NumberText::padded_hex(reg.reset_value));
}

void JsonView::print(const Located& found, Word value, bool for_terminal, std::string& out) {
  register_rows(*found.reg, value, rows_);
  std::size_t bound = register_members_bound(found);
  for (const Row& row : rows_) {
    bound += kRowBytes + json_string_room(row.name) + json_string_room(row.meaning);
  }
  PresizedWriter writer(out, bound);
  writer.put('{');
  put_register_members(writer, found, &value, for_terminal);
  writer.put(",\"rows\":[");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i != 0) writer.put(',');
    put_row(writer, rows_[i], for_terminal);
  }
  writer.put("]}\n");
}

}  // namespace hexlore
