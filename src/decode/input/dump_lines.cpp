/*
 * Drives one reader over a whole text: each line that is not blank goes to the reader, which puts
 * its bytes or values into the sink, and the outcome decides whether to go on, count the line or
 * stop with an error. The reader keeps state between lines, so they must come in order, and its
 * finish runs once, after the last.
 */
#include "decode/input/dump_lines.hpp"

#include "description/diagnostics/log.hpp"
#include "description/text/line_cutter.hpp"
#include "description/text/trim.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::is_unicode_blank;

constexpr std::size_t kQuotedBytes = 200;

bool continues_character(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

std::string quoted_line(std::string_view line) {
  if (line.size() <= kQuotedBytes) return std::string(line);
  // line[cut] is the first byte dropped. With a three-byte character at 199 to 201, byte 200
  // continues it, so the cut moves back to 199.
  std::size_t cut = kQuotedBytes;
  while (cut > 0 && continues_character(line[cut])) --cut;
  return std::string(line.substr(0, cut)) + "…";
}

silkmap::parsers::Unexpected<Error> line_failure(std::string_view name, std::uint64_t number,
                                                 std::string_view line, std::string_view reason) {
  return fail("Reading " + std::string(name) + " failed on line " + std::to_string(number) + ": '" +
              quoted_line(line) + "': " + std::string(reason));
}

Result<void> read_lines(std::string_view text, FormReader& reader, DumpSink& sink,
                        bool ignore_misfits, std::string_view name, LineCounts& counts) {
  silkmap::parsers::LineCutter lines(text);
  std::uint64_t number = 0;
  // The step counts blank and passed-over lines too, so the number matches the line's place in the
  // text.
  for (std::optional<std::string_view> line = lines.next(); line; line = lines.next(), ++number) {
    if (is_unicode_blank(*line)) continue;
    const LineResult read = reader.read(*line, sink);
    if (read) {
      if (read.holds_memory()) continue;
      ++counts.no_memory;
      log::debug("Line {} of {} holds no memory: '{}'", number, name, quoted_line(*line));
      continue;
    }
    // A broken line ends the reading even when misfits are ignored.
    if (ignore_misfits && read.fault() == LineFault::Misfit) {
      ++counts.misfits;
      log::debug("Passed over line {} of {}: '{}': {}", number, name, quoted_line(*line),
                 read.error().message());
      continue;
    }
    return line_failure(name, number, *line, read.error().message());
  }
  if (Result<void> finished = reader.finish(sink); !finished) {
    return fail("Reading " + std::string(name) +
                " failed at its end: " + finished.error().message());
  }
  return {};
}

}  // namespace hexlore
