#include "decode.hpp"

#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "colour.hpp"
#include "log.hpp"
#include "output.hpp"
#include "table.hpp"

namespace hexlore {

namespace {

constexpr std::uint64_t fallback_width = 250;

constexpr std::uint8_t white = 7;
constexpr std::uint8_t bright_red = 9;
constexpr std::uint8_t bright_green = 10;

// Room for "0x" and sixteen hexadecimal digits.
using NumberText = std::array<char, 20>;

// "0x" and at least eight digits, as addresses and register values are shown.
std::string_view padded_hex(Word number, NumberText& scratch) {
  const auto written = fmt::format_to_n(scratch.data(), scratch.size(), "{:#010x}", number);
  return {scratch.data(), written.size};
}

// "0x" and the digits without leading zeros, as column values are shown.
std::string_view short_hex(Word number, NumberText& scratch) {
  const auto written = fmt::format_to_n(scratch.data(), scratch.size(), "{:#x}", number);
  return {scratch.data(), written.size};
}

// "NAME // 0x40001000: 0x00000003", the parts coloured when the header colouring is on.
void append_header(std::string& out, const Register& reg, Word address, Word value) {
  const bool colouring = header_colouring();
  NumberText scratch;
  render(out, bold(colour(reg.name, Colour::Blue)), colouring);
  out += " // ";
  render(out, bold(colour(padded_hex(address, scratch), Colour::BrightBlue)), colouring);
  out += ": ";
  render(out, colour(padded_hex(value, scratch), Colour::BrightBlue), colouring);
  out += '\n';
}

Style value_style(const FieldColumn& column) {
  if (column.value == 0) return Attribute::foreground(white);
  return Attribute::foreground(column.kind == ColumnKind::Bits ? bright_green : bright_red);
}

// Three rows, one cell per column: bit labels, names, values.
void fill_table(Table& table, std::span<const FieldColumn> columns) {
  table.clear();
  table.add_row();
  BitLabelScratch label;
  for (const FieldColumn& column : columns) {
    table.add_cell(bit_label(column, label), Attribute::bold());
  }
  table.add_row();
  for (const FieldColumn& column : columns) {
    table.add_cell(column.name,
                   column.kind == ColumnKind::Reserved ? Style{} : value_style(column));
  }
  table.add_row();
  NumberText number;
  for (const FieldColumn& column : columns) {
    table.add_cell(short_hex(column.value, number), value_style(column));
  }
}

}  // namespace

std::uint64_t width_budget(std::optional<std::uint64_t> max_width, WindowSizeQuery query) {
  if (max_width) return *max_width;
  for (const int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
    if (const std::optional<WindowSize> size = query(fd)) {
      return size->columns != 0 && size->rows != 0 ? size->columns : fallback_width;
    }
  }
  return fallback_width;
}

std::span<const Field> RunCutter::next() {
  while (next_field_ < fields_.size()) {
    const std::size_t field = next_field_++;
    estimate_ += fields_[field].name.size() + 3;
    if (estimate_ <= budget_) continue;
    estimate_ = 0;
    // The first field of a run opens it even when it alone is over the budget.
    if (field == run_start_) continue;
    const std::span<const Field> run = fields_.subspan(run_start_, field - run_start_);
    run_start_ = field;
    return run;
  }
  const std::span<const Field> rest = fields_.subspan(run_start_);
  run_start_ = fields_.size();
  return rest;
}

Result<void> decode_one(std::span<const Peripheral> peripherals, Word address, Word value,
                        std::optional<std::uint64_t> max_width) {
  Result<const Register*> found = find_register_by_addr(peripherals, address);
  if (!found) return silkmap::parsers::Unexpected(std::move(found).error());
  const Register& reg = **found;
  const std::uint64_t budget = width_budget(max_width);

  // The header waits in the buffer and goes out with the first table, unless the trace is
  // on: its lines go straight to standard error and must come after the header.
  Output& output = standard_output();
  append_header(output.buffer(), reg, address, value);
  if (log::enabled(log::Level::Trace)) {
    if (Result<void> flushed = output.flush(); !flushed) return flushed;
  }

  std::vector<FieldColumn> columns;
  Table table;
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    table_columns(reg, run, value, columns);
    fill_table(table, columns);
    if (Result<void> printed = print(table); !printed) return printed;
  }
  output.append("\n");
  return output.flush();
}

}  // namespace hexlore
