#include "decode/views/aligned_rows.hpp"

#include <algorithm>
#include <cassert>

#include "decode/terminal/terminfo.hpp"
#include "decode/views/change_marks.hpp"
#include "decode/views/presized_writer.hpp"
#include "decode/views/table/table.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

// Bits, numbers and most names are printable ASCII, a column a byte.
std::size_t width_of(std::string_view text) {
  return silkmap::parsers::all_printable_ascii(text) ? text.size()
                                                     : silkmap::parsers::display_width(text);
}

}  // namespace

void AlignedRows::clear() {
  texts_size_ = 0;
  rows_.clear();
  std::fill(std::begin(widest_), std::end(widest_), 0);
  measures_meanings_ = false;
}

void AlignedRows::measure_meanings() {
  measures_meanings_ = true;
  for (Row& row : rows_) {
    Text& meaning = row.texts[kMeaning];
    meaning.width = static_cast<std::uint32_t>(width_of(text(meaning)));
    widest_[kMeaning] = std::max<std::size_t>(widest_[kMeaning], meaning.width);
  }
}

// Inlined into add(), so that a row's four texts cost one call.
[[gnu::always_inline]] inline void AlignedRows::keep(Column column, std::string_view text,
                                                     Row& row) {
  PresizedWriter::copy_text(texts_.data() + texts_size_, text);
  Text& kept = row.texts[column];
  kept.at = static_cast<std::uint32_t>(texts_size_);
  kept.size = static_cast<std::uint32_t>(text.size());
  texts_size_ += text.size();
  // The last column is not padded; the meaning only where an access follows it.
  if (column == kAccess || (column == kMeaning && !measures_meanings_)) return;
  // Labels are ASCII by their form; a value or a name is seldom anything else.
  const std::size_t width = column == kBits ? text.size() : width_of(text);
  kept.width = static_cast<std::uint32_t>(width);
  widest_[column] = std::max(widest_[column], width);
}

void AlignedRows::add(bool marked, std::string_view bits, std::string_view name,
                      std::string_view value, Ink value_ink,
                      std::optional<std::string_view> meaning, std::string_view access) {
  // As a table keeps its cells' texts (Table::keep_text): the buffer is used whole, its room
  // checked once for the row, so that texts of a few bytes go in without a call into the
  // library; and the row is filled in place.
  const std::size_t size =
      bits.size() + name.size() + value.size() + (meaning ? meaning->size() : 0) + access.size();
  if (texts_.size() - texts_size_ < size) {
    texts_.resize(std::max(2 * texts_.size(), texts_size_ + size));
  }
  Row& row = rows_.emplace_back();
  keep(kBits, bits, row);
  keep(kName, name, row);
  keep(kValue, value, row);
  if (meaning) keep(kMeaning, *meaning, row);
  row.value_ink = value_ink;
  row.marked = marked;
  row.has_meaning = meaning.has_value();
  if (!access.empty()) {
    keep(kAccess, access, row);
    row.has_access = true;
    // An access pads the meanings before it: a row without a meaning has an empty one.
    row.has_meaning = true;
    if (!measures_meanings_) measure_meanings();
  }
}

std::size_t AlignedRows::line_size(const Row& row, const CellSequences* cells) const {
  const auto padded = [&](Column column) {
    return row.texts[column].size + widest_[column] - row.texts[column].width + 2;
  };
  static_assert(kChangeMarker.size() == 1, "the mark column is one byte wide, as its blank");
  std::size_t size = 2 + padded(kBits) + padded(kName) + row.texts[kValue].size + 1;
  if (cells != nullptr) {
    for (const std::string_view sequence : ink_sequences(row.value_ink, *cells)) {
      size += sequence.size();
    }
    size += cells->reset.size();
  }
  if (row.has_meaning) size += padded(kValue) - row.texts[kValue].size + row.texts[kMeaning].size;
  if (row.has_access) {
    size += padded(kMeaning) - row.texts[kMeaning].size + row.texts[kAccess].size;
  }
  return size;
}

void AlignedRows::put_line(PresizedWriter& out, const Row& row, const CellSequences* cells) const {
  const auto fill = [&](Column column) {
    return Blanks{widest_[column] - row.texts[column].width + 2};
  };
  out.put(row.marked ? kChangeMarker : std::string_view(" "), ' ', text(row.texts[kBits]),
          fill(kBits), text(row.texts[kName]), fill(kName));
  const std::string_view value = text(row.texts[kValue]);
  if (cells == nullptr) {
    out.put(value);
  } else {
    const auto ink = ink_sequences(row.value_ink, *cells);
    out.put(ink[0], ink[1], value, std::string_view(cells->reset));
  }
  if (row.has_meaning) out.put(fill(kValue), text(row.texts[kMeaning]));
  if (row.has_access) out.put(fill(kMeaning), text(row.texts[kAccess]));
  out.put('\n');
}

void AlignedRows::append_rows(std::string& out, std::span<const Row> rows,
                              const CellSequences* cells) const {
  std::size_t size = 0;
  for (const Row& row : rows) size += line_size(row, cells);
  [[maybe_unused]] const std::size_t start = out.size();
  {
    PresizedWriter writer(out, size);
    for (const Row& row : rows) put_line(writer, row, cells);
  }
  assert(out.size() == start + size);
}

void AlignedRows::append_lines(std::string& out, const CellSequences* cells) const {
  append_rows(out, rows_, cells);
}

void AlignedRows::append_line(std::string& out, std::size_t index,
                              const CellSequences* cells) const {
  append_rows(out, std::span<const Row>(rows_).subspan(index, 1), cells);
}

}  // namespace hexlore
