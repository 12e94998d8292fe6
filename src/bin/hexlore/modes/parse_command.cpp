#include "modes/parse_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "description/files/file_bytes.hpp"
#include "modes/pair_lines.hpp"
#include "modes/stream_lines.hpp"
#include "standard_input.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::os_error_text;
using silkmap::parsers::Unexpected;

constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

// Errors read "Is a directory (os error 21)", without the prefix a description's open has.
Result<silkmap::parsers::FileBytes> read_file(const std::filesystem::path& path) {
  if (names_standard_input(path)) return silkmap::parsers::read_all(STDIN_FILENO);
  const silkmap::parsers::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail(os_error_text(errno));
  return silkmap::parsers::read_all(file.get());
}

// "Parsing failed on line N: 'LINE'" and the reason, as scripts match it: kept word for word.
Error parse_failure(std::uint64_t line_number, std::string_view line, const Error& error) {
  return Error("Parsing failed on line " + std::to_string(line_number) + ": '" + std::string(line) +
               "'\n\t" + error.message());
}

Result<void> decode_lines(const silkmap::parsers::Hwio& description, std::string_view text,
                          bool ignore_failure, const DecodeSettings& settings, Output& out) {
  Decoder decoder(description.peripherals, out, settings);
  const SpeedDevices& devices = settings.devices;
  PairLines lines(text, devices.read_ahead ? PairLines::kAhead : 0);
  const bool prefetch = devices.read_ahead && devices.prefetch;
  while (const PairLine* line = lines.next()) {
    if (const PairLine* coming = lines.entered(); prefetch && coming != nullptr && coming->pair) {
      decoder.expect(coming->pair->address);
    }
    if (!line->pair) {
      if (ignore_failure) continue;
      return Unexpected(parse_failure(line->number, line->text, line->pair.error()));
    }
    if (Result<void> decoded = decoder.decode(line->pair->address, line->pair->value); !decoded) {
      return decoded;
    }
  }
  return {};
}

// Each line decoded as it arrives and its output written out at once, whatever standard
// output is: someone is waiting for it at the other end of the pipe.
Result<void> decode_stream(const silkmap::parsers::Hwio& description, int fd, bool ignore_failure,
                           const DecodeSettings& settings, Output& out) {
  Decoder decoder(description.peripherals, out, settings);
  StreamLines lines(fd);
  for (std::uint64_t number = 0;; ++number) {
    Result<std::optional<std::string_view>> line = lines.next();
    if (!line) return pass_on(std::move(line));
    if (!*line) return {};
    const std::string_view text = **line;
    const bool valid = is_valid_utf8(text);
    if (valid && is_unicode_blank(text)) continue;
    Result<AddrVal> pair = valid ? parse_addr_val(text) : fail(kNotUtf8);
    if (!pair) {
      if (ignore_failure) continue;
      return Unexpected(parse_failure(number, text, pair.error()));
    }
    if (Result<void> decoded = decoder.decode(pair->address, pair->value); !decoded) {
      return decoded;
    }
    if (Result<void> flushed = out.flush(); !flushed) return flushed;
  }
}

// Only "-" itself on a pipe or a terminal streams: "/dev/stdin", a FIFO by its name and a
// regular file on standard input are read whole, checked whole, then decoded.
bool streams(const std::filesystem::path& file) {
  return names_standard_input(file) && streams_standard_input();
}

}  // namespace

Result<void> run_parse(const silkmap::parsers::Hwio& description, const std::filesystem::path& file,
                       bool ignore_failure, const DecodeSettings& settings, Output& out) {
  if (streams(file)) return decode_stream(description, STDIN_FILENO, ignore_failure, settings, out);
  Result<silkmap::parsers::FileBytes> text = read_file(file);
  if (!text) return pass_on(std::move(text));
  // The whole text is checked before the first line is decoded, so a bad byte near the end
  // of a file means that nothing of it is printed.
  if (!is_valid_utf8(text->view())) return fail(kNotUtf8);

  return decode_lines(description, text->view(), ignore_failure, settings, out);
}

}  // namespace hexlore
