// The lines of a dump of text as its form's reader goes through them: blank lines passed over,
// every other line read, in order, counted from 0 as parse counts them. A refused line ends the
// reading with the line named and quoted, unless it is of no use to the form and such lines
// are passed over; those, and the lines that hold no memory, are counted and named under -d.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/input/dump_form.hpp"

namespace hexlore {

struct LineCounts {
  std::uint64_t misfits = 0;    // passed over: they do not fit the form
  std::uint64_t no_memory = 0;  // read, but of no byte
};

Result<void> read_lines(std::string_view text, FormReader& reader, DumpSink& sink,
                        bool ignore_misfits, std::string_view name, LineCounts& counts);

// A line as an error quotes it: at most 200 bytes, cut where a character ends, "…" after a
// cut; a line of 100 MB is not written out whole.
std::string quoted_line(std::string_view line);

// "Reading NAME failed on line 3: 'LINE': REASON"
silkmap::parsers::Unexpected<Error> line_failure(std::string_view name, std::uint64_t number,
                                                 std::string_view line, std::string_view reason);

}  // namespace hexlore
