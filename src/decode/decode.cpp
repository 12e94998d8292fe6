#include "decode/decode.hpp"

#include <unistd.h>

namespace hexlore {

namespace {

constexpr std::uint64_t fallback_width = 250;

// The budget that the first of standard output, input and error to answer gives; nothing
// when none of them is a terminal.
std::optional<std::uint64_t> terminal_budget(WindowSizeQuery query) {
  for (const int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
    if (const std::optional<WindowSize> size = query(fd)) {
      return size->columns != 0 && size->rows != 0 ? size->columns : fallback_width;
    }
  }
  return std::nullopt;
}

}  // namespace

std::uint64_t WidthBudget::next() {
  if (max_width_) return *max_width_;
  if (no_terminal_) return fallback_width;
  const std::optional<std::uint64_t> budget = terminal_budget(query_);
  no_terminal_ = !budget;
  return budget.value_or(fallback_width);
}

Decoder::Decoder(std::span<const Peripheral> peripherals, Output& out,
                 const DecodeSettings& settings, WindowSizeQuery query)
    : peripherals_(peripherals),
      out_(out),
      settings_(settings),
      width_(settings.max_width, query),
      escape_(settings.styling.escape_controls),
      table_(settings.devices.one_line_tables) {}

Result<Located> Decoder::find(Word address) {
  if (!index_ && looked_up_) index_.emplace(peripherals_);
  looked_up_ = true;
  return index_ ? index_->find(address) : find_register_by_addr(peripherals_, address);
}

Result<void> Decoder::decode(Word address, Word value) {
  Result<Located> found = find(address);
  if (!found) return silkmap::parsers::Unexpected(std::move(found).error());
  std::string& out = out_.buffer();
  escape_.clear();
  switch (settings_.format) {
    case Format::Table:
      table_.print(*found->reg, address, value, width_.next(), settings_.styling, escape_, out);
      break;
    case Format::Fields:
      fields_.print(*found, address, value, settings_.styling, escape_, out);
      break;
    case Format::Json:
      json_.print(*found, value, settings_.styling.escape_controls, out);
      break;
  }
  return settings_.flush_each_pair ? out_.flush() : out_.flush_if_full();
}

}  // namespace hexlore
