// The one road of every address/value pair to the output: find the register and its
// peripheral, then show it in the chosen view into the writer the tool hands over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "decode/address_lookup.hpp"
#include "decode/output/output.hpp"
#include "decode/prefetcher.hpp"
#include "decode/terminal/terminal.hpp"
#include "decode/views/control_escape.hpp"
#include "decode/views/fields_view.hpp"
#include "decode/views/json_view.hpp"
#include "decode/views/table_view.hpp"
#include "decode/views/view.hpp"

namespace hexlore {

using WindowSizeQuery = std::optional<WindowSize> (*)(int fd);

// The width budget of each decode of a run: `max_width` when given, else the columns of the
// terminal on standard output, standard input or standard error, the first that answers; 250
// when none answers or the one that does reports no columns or no rows. A terminal is asked
// again for each pair, so that a resized window counts from the next one; once none of the
// three streams has answered, none is asked again.
class WidthBudget {
 public:
  explicit WidthBudget(std::optional<std::uint64_t> max_width, WindowSizeQuery query = window_size)
      : max_width_(max_width), query_(query) {}

  std::uint64_t next();

 private:
  std::optional<std::uint64_t> max_width_;
  WindowSizeQuery query_;
  bool no_terminal_ = false;
};

// The devices that make a long run fast, each on unless turned off; the tool leaves them on,
// bench/ turns each off in turn to show what it gains. None changes a byte of the output.
struct SpeedDevices {
  bool read_ahead = true;       // parse reads pairs ahead of the decode (PairLines)
  bool prefetch = true;         // the records of the pairs read ahead are fetched (Prefetcher)
  bool one_line_tables = true;  // tables of one-line cells drawn into room sized beforehand
};

struct DecodeSettings {
  Format format = Format::Table;
  Styling styling;
  std::optional<std::uint64_t> max_width;  // absent: ask the terminal
  bool flush_each_pair = false;            // the output is watched as it comes (a terminal)
  SpeedDevices devices;
};

class Decoder {
 public:
  Decoder(std::span<const Peripheral> peripherals, Output& out, const DecodeSettings& settings,
          WindowSizeQuery query = window_size);

  // Writes the decoded register, or gives "Couldn't find register @ 0x…" with nothing
  // written. The output goes out when the writer is full, or at once with flush_each_pair;
  // a failed write comes back as its error.
  Result<void> decode(Word address, Word value);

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

  std::span<const Peripheral> peripherals_;
  bool looked_up_ = false;
  std::optional<AddressIndex> index_;
  Prefetcher prefetcher_;
  Output& out_;
  DecodeSettings settings_;
  WidthBudget width_;
  ControlEscaper escape_;
  TableView table_;
  FieldsView fields_;
  JsonView json_;
};

}  // namespace hexlore
