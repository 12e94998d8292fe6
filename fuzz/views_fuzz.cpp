// Builds one register from arbitrary bytes (its width, a value, and fields of any masks,
// overlapping, with holes, out of order, with names of any text) and shows it in the fields
// and json views. Whatever the register:
// - the rows cover every bit of the register's width once: the reserved rows share no bit
//   with each other or with a field, and with the fields' bits they leave none out;
// - the rows come highest bits first, each holding its bits of the value;
// - the json line parses back into the same rows, names and values, on a terminal or not;
// - in the fields view the names, the values and the meanings each start at one column.
//
// Input: width (1 byte), value (8), the register's name, then fields until the bytes end. A
// name is a length byte (0 to 15) and that many bytes; a field is a flag byte, its mask (8
// raw bytes with flag bit 0, else two bytes giving a range of bits), its name, and with flag
// bit 1 a named value (1 byte) with its name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "decode/layout.hpp"
#include "decode/text/control_escape.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/fields_view.hpp"
#include "decode/views/json_view.hpp"
#include "description/text/utf8.hpp"
#include "description/text/width.hpp"
#include "support/json_value.hpp"

namespace {

using hexlore::BitSpan;
using hexlore::SpanKind;
using hexlore::Word;
using silkmap::parsers::Field;
using silkmap::parsers::FieldValue;

constexpr std::size_t kMostFields = 2000;

void check(bool holds) {
  if (!holds) std::abort();
}

class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  bool empty() const { return at_ >= data_.size(); }
  std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(data_[at_++]); }
  Word word() {
    Word word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | byte();
    return word;
  }
  // A name of valid UTF-8 that neither starts nor ends with a blank, so that where it starts
  // and ends on a line of the fields view can be told from the blanks around it.
  std::string name(std::size_t index) {
    const std::size_t size = byte() % 16;
    std::string text(data_.substr(std::min(at_, data_.size()), size));
    at_ += size;
    if (!silkmap::parsers::is_valid_utf8(text)) text = "F" + std::to_string(index);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? "_" : text;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

struct Description {
  std::deque<std::string> texts;  // a deque never moves what it holds
  std::vector<Field> fields;
  std::deque<FieldValue> values;
  silkmap::parsers::Register reg;
  silkmap::parsers::Peripheral peripheral;
  Word value = 0;

  std::string_view keep(std::string text) { return texts.emplace_back(std::move(text)); }
};

void read_description(Bytes& in, Description& d) {
  d.reg.width = in.byte();
  d.value = in.word();
  d.reg.name = d.keep(in.name(0));
  d.reg.addr = 0x1000;
  d.peripheral = {"P", 0x1000, {}};
  while (!in.empty() && d.fields.size() < kMostFields) {
    const std::uint8_t flags = in.byte();
    Word mask = 0;
    if ((flags & 1) != 0) {
      mask = in.word();
    } else {
      const unsigned low = in.byte() % 64;
      const unsigned high = std::max<unsigned>(low, in.byte() % 64);
      mask = (high == 63 ? ~Word{0} : (Word{2} << high) - 1) & ~((Word{1} << low) - 1);
    }
    Field field{d.keep(in.name(d.fields.size())), mask, {}};
    if ((flags & 2) != 0) {
      const Word named = in.byte();
      FieldValue& value = d.values.emplace_back(FieldValue{d.keep(in.name(0)), named, false});
      field.values = std::span<const FieldValue>(&value, 1);
    }
    d.fields.push_back(field);
  }
  d.reg.fields = d.fields;
}

Word bits(std::uint32_t high, std::uint32_t low) {
  const Word up_to_high = high >= 63 ? ~Word{0} : (Word{1} << (high + 1)) - 1;
  return up_to_high & ~((Word{1} << low) - 1);
}

// Every bit below the width in a field or in exactly one reserved row, none in both; rows
// highest first, each with its bits of the value.
void check_rows(const Description& d, const std::vector<BitSpan>& rows) {
  const std::uint32_t width = std::min<std::uint32_t>(d.reg.width, 64);
  Word fields = 0;
  for (const Field& field : d.fields) fields |= field.mask;
  Word uncovered_rows = 0;
  const BitSpan* previous = nullptr;
  for (const BitSpan& row : rows) {
    check(row.low <= row.high && row.high < 64);
    if (previous != nullptr) {
      check(previous->high > row.high || (previous->high == row.high && previous->low >= row.low));
    }
    previous = &row;
    if (row.kind == SpanKind::Bits) continue;
    const Word range = bits(row.high, row.low);
    check((range & (fields | uncovered_rows)) == 0);
    check((row.kind == SpanKind::Beyond) == (row.low >= width));
    check(row.kind == SpanKind::Beyond || row.high < width);
    check(row.value == ((d.value & range) >> row.low));
    uncovered_rows |= range;
  }
  if (width > 0) check(((fields | uncovered_rows) & bits(width - 1, 0)) == bits(width - 1, 0));
}

std::string shown(std::string_view text, bool escaped) {
  if (!escaped) return std::string(text);
  std::string out;
  hexlore::append_escaped_controls(out, text);
  return out;
}

// What `view` prints of the register, its names escaped when `for_terminal`.
std::string printed(hexlore::View& view, const Description& d, bool for_terminal) {
  hexlore::Output out(-1);
  hexlore::Styling styling;
  styling.escape_controls = for_terminal;
  hexlore::ControlEscaper escape(for_terminal);
  hexlore::FixedWidth width(250);
  hexlore::Page page{styling, escape, width, nullptr, out};
  check(view.print({&d.peripheral, &d.reg}, d.value, page).has_value());
  return out.buffer();
}

void check_json(const Description& d, const std::vector<BitSpan>& rows, bool for_terminal) {
  hexlore::JsonView view;
  const std::string out = printed(view, d, for_terminal);
  check(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1);
  const auto json =
      hexlore::testing::parse_json_value(std::string_view(out).substr(0, out.size() - 1));
  check(json.has_value());
  const hexlore::testing::JsonValue* register_name = json->find("register");
  check(register_name != nullptr && register_name->text == d.reg.name);
  const hexlore::testing::JsonValue* listed = json->find("rows");
  check(listed != nullptr && listed->items.size() == rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const hexlore::testing::JsonValue& row = listed->items[i];
    const auto* high = row.find("high");
    const auto* low = row.find("low");
    const auto* value = row.find("value");
    check(high != nullptr && high->number == rows[i].high);
    check(low != nullptr && low->number == rows[i].low);
    check(value != nullptr && value->text == hexlore::NumberText::short_hex(rows[i].value).view());
    if (rows[i].kind == SpanKind::Bits) {
      const auto* name = row.find("name");
      check(name != nullptr && name->text == rows[i].name);
    }
  }
}

std::size_t width_of(std::string_view text) {
  return silkmap::parsers::display_width(text);
}

std::size_t skip_blanks(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

// Each row line: two blanks, its bit label, blanks, its name, blanks, its value and, when it
// has one, blanks and its meaning; names, values and meanings at one column each.
void check_fields(const Description& d, const std::vector<BitSpan>& rows) {
  hexlore::FieldsView view(std::span<const hexlore::Peripheral>(&d.peripheral, 1));
  const std::string out = printed(view, d, true);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    check(end != std::string::npos);
    lines.push_back(std::string_view(out).substr(start, end - start));
    start = end + 1;
  }
  check(lines.size() == rows.size() + 3 && lines.back().empty());
  std::size_t name_column = 0, value_column = 0, meaning_column = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BitSpan& row = rows[i];
    const std::string_view line = lines[2 + i];
    hexlore::BitLabelScratch scratch;
    const std::string_view label = hexlore::bit_label(row, scratch);
    check(line.starts_with("  ") && line.substr(2).starts_with(label));
    const std::size_t name_at = skip_blanks(line, 2 + label.size());
    check(name_at >= 2 + label.size() + 2);
    const std::string name = shown(row.name, row.kind == SpanKind::Bits);
    check(line.substr(name_at).starts_with(name));
    const std::size_t value_at = skip_blanks(line, name_at + name.size());
    check(value_at >= name_at + name.size() + 2);
    const hexlore::NumberText number = hexlore::NumberText::short_hex(row.value);
    const std::string_view value_text = number.view();
    check(line.substr(value_at).starts_with(value_text));
    const std::size_t after_value = value_at + value_text.size();
    const std::size_t name_col = width_of(line.substr(0, name_at));
    const std::size_t value_col = width_of(line.substr(0, value_at));
    check(i == 0 || name_col == name_column);
    check(i == 0 || value_col == value_column);
    name_column = name_col;
    value_column = value_col;
    if (!row.has_meaning) {
      check(after_value == line.size());
      continue;
    }
    const std::size_t meaning_at = skip_blanks(line, after_value);
    check(meaning_at >= after_value + 2);
    check(line.substr(meaning_at) == shown(row.meaning, row.kind == SpanKind::Bits));
    const std::size_t meaning_col = width_of(line.substr(0, meaning_at));
    check(meaning_column == 0 || meaning_col == meaning_column);
    meaning_column = meaning_col;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(std::string_view(reinterpret_cast<const char*>(data), size));
  Description d;
  read_description(in, d);
  d.peripheral.registers = std::span<const silkmap::parsers::Register>(&d.reg, 1);
  std::vector<BitSpan> rows;
  hexlore::register_rows(d.reg, d.value, rows);
  check_rows(d, rows);
  check_json(d, rows, false);
  check_json(d, rows, true);
  check_fields(d, rows);
  return 0;
}
