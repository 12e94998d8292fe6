// How decoded registers are shown: the format and the styling, decided once by the tool to
// fit where the output goes, and the one interface of the printers (the table, fields, json,
// pairs and line views of views/), which the decoder calls the same way whichever of them it
// shows. A
// view shows a register holding one value, or two (before and after): its counterpart of what
// changed. The decoder knows the printers only by this interface: the tool hands it the
// function that makes the view of a format (views/make_view.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "decode/address_lookup.hpp"
#include "decode/changes.hpp"
#include "decode/output/output.hpp"
#include "decode/text/control_escape.hpp"
#include "description/descriptions.hpp"

namespace hexlore {

struct CellSequences;

// Boxed tables; one line per row; one JSON object per line; one address/value pair per line,
// as parse reads them back; one line per register with its fields.
enum class Format : std::uint8_t { Table, Fields, Json, Pairs, Line };

struct Styling {
  bool header_colour = false;            // the header line's colours (colour.hpp)
  const CellSequences* cells = nullptr;  // table cells and field values styled with these
  bool escape_controls = false;          // control characters of the description made visible
};

// Where the width budget of each table comes from. It is asked again for every register, so
// that a source that follows a terminal sees a resized window from the next one on.
class WidthSource {
 public:
  virtual std::uint64_t next_width() = 0;

 protected:
  ~WidthSource() = default;
};

// The same budget for every register.
class FixedWidth final : public WidthSource {
 public:
  explicit FixedWidth(std::uint64_t width) : width_(width) {}
  std::uint64_t next_width() override { return width_; }

 private:
  std::uint64_t width_;
};

// What a trace of register accesses adds to a register the views show (trace/): the access
// that an event comes from, or how often the summary's register was read and written. The
// views print it in their header, their line's start or their object.
struct AccessNote {
  std::string_view time;  // seconds as the log writes them; empty: the log has none
  bool write = false;
  std::uint32_t size = 0;  // in bytes
};
struct AccessTally {
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
};

// What a view prints a register with, besides the register and its values.
struct Page {
  const Styling& styling;
  ControlEscaper& escape;  // the description's texts; what it escaped lasts for one register
  WidthSource& width;      // asked once for a register by the views that have a use for it
  // Shown by the fields and json views of one value; nullptr: none.
  const silkmap::parsers::Descriptions* descriptions;
  Output& out;  // the view writes into its buffer, and may write it out when it is full
  // Set by the decoder for the one register it shows with them; nullptr: a register of a
  // pair, a dump or a chip, shown as it always is.
  const AccessNote* access = nullptr;  // with a register of two values
  const AccessTally* tally = nullptr;  // with a register of one value
};

class View {
 public:
  virtual ~View() = default;

  // `found` holding `value`.
  virtual Result<void> print(const Located& found, Word value, Page& page) = 0;
  // `found` with the two values of `change`, which stand out where they differ.
  virtual Result<void> print(const Located& found, const Change& change, Page& page) = 0;
};

// Makes the view of `format` for registers of `peripherals`; `one_line_tables`: the speed
// device of the table view (decode.hpp's SpeedDevices).
using ViewMaker = std::unique_ptr<View> (*)(Format format, std::span<const Peripheral> peripherals,
                                            bool one_line_tables);

}  // namespace hexlore
