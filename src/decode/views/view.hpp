// How decoded registers are shown, decided once by the tool and handed to every printer: the
// format, and the styling that fits where the output goes.
#pragma once

#include <cstdint>

namespace hexlore {

struct CellSequences;

// Boxed tables; one line per row; one JSON object per line.
enum class Format : std::uint8_t { Table, Fields, Json };

struct Styling {
  bool header_colour = false;            // the header line's colours (colour.hpp)
  const CellSequences* cells = nullptr;  // table cells and field values styled with these
  bool escape_controls = false;          // control characters of the description made visible
};

}  // namespace hexlore
