/*
 * Carries each address and value through three steps: the lookup, the view's print into the
 * output, and the flush that written() decides on. The decode calls look the register up and then
 * go through the show calls, which take a register already found. The calls share page_ and
 * escape_, so a Decoder shows one register at a time.
 */
#include "decode/decode.hpp"

#include <cassert>

namespace hexlore {

Decoder::Decoder(std::span<const Peripheral> peripherals, Output& out,
                 const DecodeSettings& settings)
    : peripherals_(peripherals),
      out_(out),
      settings_(settings),
      escape_(settings.styling.escape_controls),
      page_{settings_.styling, escape_, settings_.width != nullptr ? *settings_.width : unlimited_,
            settings_.descriptions, out_},
      view_(settings.make_view(settings.format, peripherals, settings.devices.one_line_tables)) {
  assert(settings.make_view != nullptr);
}

Result<Located> Decoder::find(Word address) {
  // Tested before looked_up_ is set; the other way round the very first lookup would already build
  // the index. A lookup that finds nothing counts as the first one too.
  if (!index_ && looked_up_) index_.emplace(peripherals_);
  looked_up_ = true;
  return index_ ? index_->find(address) : find_register_by_addr(peripherals_, address);
}

Result<void> Decoder::written(Result<void> printed) {
  // A failed print comes back as it is, without a flush.
  if (!printed) return printed;
  return settings_.flush_each_pair ? out_.flush() : out_.flush_if_full();
}

Result<void> Decoder::decode(Word address, Word value) {
  Result<Located> found = find(address);
  if (!found) return pass_on(std::move(found));
  return show(*found, value);
}

Result<void> Decoder::show(const Located& found, Word value) {
  escape_.clear();
  return written(view_->print(found, value, page_));
}

Result<void> Decoder::decode_change(Word address, const Change& change) {
  Result<Located> found = find(address);
  if (!found) return pass_on(std::move(found));
  return show_change(*found, change);
}

Result<void> Decoder::show_change(const Located& found, const Change& change) {
  escape_.clear();
  return written(view_->print(found, change, page_));
}

Result<void> Decoder::show_access(const Located& found, const Change& change,
                                  const AccessNote& access) {
  // The page borrows the caller's note for this one print. It is taken back before the result is
  // returned, failed or not, so that the next register is not shown with it.
  page_.access = &access;
  Result<void> shown = show_change(found, change);
  page_.access = nullptr;
  return shown;
}

Result<void> Decoder::show_tally(const Located& found, Word value, const AccessTally& tally) {
  page_.tally = &tally;
  Result<void> shown = show(found, value);
  page_.tally = nullptr;
  return shown;
}

}  // namespace hexlore
