#include "decode/decode.hpp"

#include <limits>

namespace hexlore {

Decoder::Decoder(std::span<const Peripheral> peripherals, Output& out,
                 const DecodeSettings& settings)
    : peripherals_(peripherals),
      out_(out),
      settings_(settings),
      escape_(settings.styling.escape_controls),
      table_(settings.devices.one_line_tables),
      others_(peripherals) {}

Result<Located> Decoder::find(Word address) {
  if (!index_ && looked_up_) index_.emplace(peripherals_);
  looked_up_ = true;
  return index_ ? index_->find(address) : find_register_by_addr(peripherals_, address);
}

std::uint64_t Decoder::next_width() {
  return settings_.width != nullptr ? settings_.width->next_width()
                                    : std::numeric_limits<std::uint64_t>::max();
}

Result<void> Decoder::decode(Word address, Word value) {
  Result<Located> found = find(address);
  if (!found) return pass_on(std::move(found));
  return show(*found, value);
}

Result<void> Decoder::show(const Located& found, Word value) {
  const Word address = found.reg->addr;
  std::string& out = out_.buffer();
  escape_.clear();
  switch (settings_.format) {
    case Format::Table:
      if (Result<void> written = table_.print(*found.reg, address, value, next_width(),
                                              settings_.styling, escape_, out_);
          !written) {
        return written;
      }
      break;
    case Format::Fields:
      fields_.print(found, others_.of(found), address, value, settings_.styling, escape_, out,
                    {settings_.descriptions, settings_.descriptions == nullptr ? 0 : next_width()});
      break;
    case Format::Json:
      json_.print(found, value, settings_.styling.escape_controls, out, settings_.descriptions);
      break;
  }
  return settings_.flush_each_pair ? out_.flush() : out_.flush_if_full();
}

Result<void> Decoder::decode_change(Word address, const Change& change) {
  Result<Located> found = find(address);
  if (!found) return pass_on(std::move(found));
  return show_change(*found, change);
}

Result<void> Decoder::show_change(const Located& found, const Change& change) {
  escape_.clear();
  const std::uint64_t budget = settings_.format == Format::Table ? next_width() : 0;
  change_.print(settings_.format, found, found.reg->addr, change, budget, settings_.styling,
                escape_, out_.buffer());
  return settings_.flush_each_pair ? out_.flush() : out_.flush_if_full();
}

}  // namespace hexlore
