#include "decode/views/json_view.hpp"

#include "decode/text/number_text.hpp"
#include "decode/views/json_text.hpp"
#include "description/access_name.hpp"

namespace hexlore {

namespace {

// The room made for a register's object. The room is filled with zeros before it is written,
// so it is kept near what is needed; a longer object grows it (the writer checks every
// write), so a key added here makes no overflow. Per row besides its quoted name and
// meaning: the keys, the longest kind, two bit numbers (counted as ten digits each), a value
// of "0x" and sixteen digits, "null" and the comma before the next row.
constexpr std::size_t kRowBytes = 112;
// The same for the keys of a register besides its two quoted names, with "{", ",\"rows\":["
// and "]}\n" around them, the width counted as twenty digits.
constexpr std::size_t kRegisterBytes = 192;
// The key "access", the longest access and the comma before it, on the rows of a register
// whose fields have one.
constexpr std::size_t kAccessBytes = 28;

std::size_t access_bound(const Register& reg) {
  return reg.access == silkmap::parsers::Access::Unstated ? 0 : kAccessBytes;
}

std::string_view kind_text(SpanKind kind) {
  switch (kind) {
    case SpanKind::Bits:
      return "field";
    case SpanKind::Reserved:
      return "reserved";
    case SpanKind::Beyond:
      return "beyond";
  }
  return "field";
}

// The key "description" with the record's, when there is one to show.
void put_description(PresizedWriter& out, const silkmap::parsers::Descriptions* descriptions,
                     const void* record, bool for_terminal) {
  if (descriptions == nullptr) return;
  const std::string_view text = descriptions->of(record);
  if (text.empty()) return;
  put_json_member(out, ",\"description\":", text, for_terminal);
}

std::size_t description_bound(const silkmap::parsers::Descriptions* descriptions,
                              const void* record) {
  // The key and its quotes, the comma before it.
  return descriptions == nullptr ? 0 : 20 + json_string_room(descriptions->of(record));
}

// The room for the keys of an access or a tally, besides the time's digits.
constexpr std::size_t kNoteBytes = 72;

// Seconds as a JSON number: the log's digits without the zeros that JSON allows no number to
// start with ("007.5" is 7.5).
std::string_view json_seconds(std::string_view time) {
  while (time.size() > 1 && time[0] == '0' && time[1] != '.') time.remove_prefix(1);
  return time;
}

void put_access_members(PresizedWriter& out, const AccessNote& access) {
  if (!access.time.empty()) out.put("\"time\":", json_seconds(access.time), ',');
  out.put("\"op\":\"", std::string_view(access.write ? "write" : "read"),
          "\",\"size\":", NumberText::decimal(access.size).view(), ',');
}

void put_tally_members(PresizedWriter& out, const AccessTally& tally) {
  out.put("\"reads\":", NumberText::decimal(tally.reads).view(),
          ",\"writes\":", NumberText::decimal(tally.writes).view(), ',');
}

}  // namespace

void put_hex_string(PresizedWriter& out, NumberText text) {
  out.put('"', text.view(), '"');
}

void put_row_members(PresizedWriter& out, const BitSpan& row, bool for_terminal,
                     const silkmap::parsers::Descriptions* descriptions) {
  out.put("\"kind\":\"", kind_text(row.kind), "\",\"high\":", NumberText::decimal(row.high).view(),
          ",\"low\":", NumberText::decimal(row.low).view());
  if (row.kind == SpanKind::Bits) {
    put_json_member(out, ",\"name\":", row.name, for_terminal);
  }
  out.put(",\"value\":\"", NumberText::short_hex(row.value).view(), '"');
  if (row.kind == SpanKind::Bits) {
    if (row.has_meaning) {
      put_json_member(out, ",\"meaning\":", row.meaning, for_terminal);
    } else {
      out.put(",\"meaning\":null");
    }
    put_description(out, descriptions, row.field, for_terminal);
  }
}

void put_row_access(PresizedWriter& out, const Register& reg, const BitSpan& row) {
  if (row.field == nullptr) return;
  const std::string_view access = access_name(access_of(reg, *row.field));
  if (!access.empty()) out.put(",\"access\":\"", access, '"');
}

std::size_t row_bound(const BitSpan& row, const silkmap::parsers::Descriptions* descriptions) {
  std::size_t bound = kRowBytes + json_string_room(row.name) + json_string_room(row.meaning);
  if (row.field != nullptr) bound += description_bound(descriptions, row.field);
  return bound;
}

std::size_t register_members_bound(const Located& found,
                                   const silkmap::parsers::Descriptions* descriptions) {
  return kRegisterBytes + json_string_room(found.peripheral->name) +
         json_string_room(found.reg->name) + description_bound(descriptions, found.reg);
}

void put_register_members(PresizedWriter& out, const Located& found, const Word* value,
                          bool for_terminal, const silkmap::parsers::Descriptions* descriptions) {
  const Register& reg = *found.reg;
  put_json_member(out, "\"peripheral\":", found.peripheral->name, for_terminal);
  put_json_member(out, ",\"register\":", reg.name, for_terminal);
  out.put(",\"address\":\"", NumberText::padded_hex(reg.addr).view(), '"');
  if (value != nullptr) out.put(",\"value\":\"", NumberText::padded_hex(*value).view(), '"');
  out.put(",\"width\":", NumberText::decimal(reg.width).view(), ",\"access\":\"",
          access_text(reg.perm), "\",\"reset_value\":\"",
          NumberText::padded_hex(reg.reset_value).view(), '"');
  put_description(out, descriptions, &reg, for_terminal);
}

Result<void> JsonView::print(const Located& found, Word value, Page& page) {
  const bool for_terminal = page.styling.escape_controls;
  const silkmap::parsers::Descriptions* descriptions = page.descriptions;
  register_rows(*found.reg, value, rows_);
  std::size_t bound = register_members_bound(found, descriptions);
  for (const BitSpan& row : rows_) bound += row_bound(row, descriptions);
  bound += rows_.size() * access_bound(*found.reg);
  if (page.tally != nullptr) bound += kNoteBytes;
  PresizedWriter cursor(page.out.buffer(), bound);
  cursor.put('{');
  if (page.tally != nullptr) put_tally_members(cursor, *page.tally);
  put_register_members(cursor, found, &value, for_terminal, descriptions);
  cursor.put(",\"rows\":[");
  // The braces between two rows go in as one piece.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i == 0) {
      cursor.put('{');
    } else {
      cursor.put("},{");
    }
    put_row_members(cursor, rows_[i], for_terminal, descriptions);
    put_row_access(cursor, *found.reg, rows_[i]);
  }
  if (rows_.empty()) {
    cursor.put("]}\n");
  } else {
    cursor.put("}]}\n");
  }
  return {};
}

Result<void> JsonView::print(const Located& found, const Change& change, Page& page) {
  const bool for_terminal = page.styling.escape_controls;
  const std::span<const PairedRow> rows = paired_.pair(*found.reg, change);
  const Word shown = change.shown();
  std::size_t bound = register_members_bound(found) + 2 * 24;
  for (const PairedRow& row : rows) {
    bound += row_bound(row.shape) + 48 + json_string_room(row.before.meaning);
  }
  bound += rows.size() * access_bound(*found.reg);
  const auto put_side = [](PresizedWriter& cursor, const std::optional<Word>& value) {
    if (value) {
      put_hex_string(cursor, NumberText::padded_hex(*value));
    } else {
      cursor.put("null");
    }
  };
  if (page.access != nullptr) bound += kNoteBytes + page.access->time.size();
  PresizedWriter cursor(page.out.buffer(), bound);
  cursor.put('{');
  if (page.access != nullptr) put_access_members(cursor, *page.access);
  put_register_members(cursor, found, &shown, for_terminal);
  cursor.put(",\"before\":");
  put_side(cursor, change.before);
  cursor.put(",\"after\":");
  put_side(cursor, change.after);
  cursor.put(",\"rows\":[");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PairedRow& row = rows[i];
    if (i != 0) cursor.put(',');
    cursor.put('{');
    put_row_members(cursor, row.shape, for_terminal);
    if (row.changed) {
      cursor.put(",\"before\":");
      put_hex_string(cursor, NumberText::short_hex(row.before.value));
      if (row.shape.kind == SpanKind::Bits) {
        cursor.put(",\"meaning_before\":");
        if (row.before.has_meaning) {
          put_json_string(cursor, row.before.meaning, for_terminal);
        } else {
          cursor.put("null");
        }
      }
    }
    put_row_access(cursor, *found.reg, row.shape);
    cursor.put('}');
  }
  cursor.put("]}\n");
  return {};
}

}  // namespace hexlore
