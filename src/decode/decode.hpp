// The one road of every address/value pair to the output: find the register and its
// peripheral, then show it in the chosen view into the writer the tool hands over.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "decode/address_lookup.hpp"
#include "decode/changes.hpp"
#include "decode/output/output.hpp"
#include "decode/prefetcher.hpp"
#include "decode/printer.hpp"
#include "decode/text/control_escape.hpp"

namespace hexlore {

// The devices that make a long run fast, each on unless turned off; the tool leaves them on,
// bench/ turns each off in turn to show what it gains. None changes a byte of the output.
struct SpeedDevices {
  bool read_ahead = true;       // parse reads pairs ahead of the decode (PairLines)
  bool prefetch = true;         // the records of the pairs read ahead are fetched (Prefetcher)
  bool one_line_tables = true;  // tables of one-line cells drawn into room sized beforehand
};

struct DecodeSettings {
  Format format = Format::Table;
  ViewMaker make_view = nullptr;  // the printers' (views/make_view.hpp); must be set
  Styling styling;
  WidthSource* width = nullptr;  // not owned; nullptr: no limit, one table per register
  bool flush_each_pair = false;  // the output is watched as it comes (a terminal)
  // The descriptions the fields and json views show; nullptr: none.
  const silkmap::parsers::Descriptions* descriptions = nullptr;
  SpeedDevices devices;
};

class Decoder {
 public:
  Decoder(std::span<const Peripheral> peripherals, Output& out, const DecodeSettings& settings);
  // The page points into the decoder.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Writes the decoded register, or gives "Couldn't find register @ 0x…" with nothing
  // written. The output goes out when the writer is full, or at once with flush_each_pair;
  // a failed write comes back as its error.
  Result<void> decode(Word address, Word value);

  // Writes `found` holding `value` as decode() writes the register it finds: for a register
  // already known, which may be one of several at its address.
  Result<void> show(const Located& found, Word value);

  // The same for a register with two values (changes.hpp).
  Result<void> decode_change(Word address, const Change& change);

  // show() for a register with two values.
  Result<void> show_change(const Located& found, const Change& change);

  // show_change() of an event of a trace: the values before and after `access`.
  Result<void> show_access(const Located& found, const Change& change, const AccessNote& access);

  // show() of a trace's summary: the last value of a register accessed as `tally` counts.
  Result<void> show_tally(const Located& found, Word value, const AccessTally& tally);

  // How many decodes ahead expect() wants to hear of a pair.
  static constexpr std::size_t kLookAhead = Prefetcher::kDistance;

  // Says that a pair at `address` is to be decoded kLookAhead decodes from now, so that its
  // records can be on their way from memory meanwhile. Only a hint: the output does not
  // change when it is wrong or missing.
  void expect(Word address) {
    if (index_) prefetcher_.ahead(*index_, address);
  }

 private:
  // The first lookup walks the description; the second builds the index that the rest use,
  // so that a run of many pairs pays for the index once and a single decode never does.
  Result<Located> find(Word address);
  // The writer's bytes go out now or when the buffer is full, as the settings say.
  Result<void> written(Result<void> printed);

  std::span<const Peripheral> peripherals_;
  bool looked_up_ = false;
  std::optional<AddressIndex> index_;
  Prefetcher prefetcher_;
  Output& out_;
  DecodeSettings settings_;
  FixedWidth unlimited_{std::numeric_limits<std::uint64_t>::max()};
  ControlEscaper escape_;
  Page page_;                   // what every register is shown with; escape_ cleared for each
  std::unique_ptr<View> view_;  // the view of settings_.format
};

}  // namespace hexlore
