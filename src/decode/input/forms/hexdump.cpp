#include "decode/input/forms/hexdump.hpp"

#include <array>

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/line_repeat.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr std::string_view kName = "hexdump";

// The line of sixteen bytes that all but the last line of a dump are, after its offset:
// "  ", eight bytes a space apart, "  ", eight more, "  |", the text column and "|". Read by
// position; false when the line is laid out otherwise, to be read by the general rule.
constexpr std::size_t kFullBytes = 16;
constexpr std::size_t kFullLine = 2 + 23 + 2 + 23 + 3 + kFullBytes + 1;

bool read_full_line(std::string_view rest, std::array<std::uint8_t, 16>& bytes) {
  if (rest.size() != kFullLine || rest[0] != ' ' || rest[1] != ' ') return false;
  for (std::size_t i = 0; i < kFullBytes; ++i) {
    const std::size_t at = i < 8 ? 2 + 3 * i : 27 + 3 * (i - 8);
    const int value = hex_byte_value(rest.data() + at);
    if (value < 0 || rest[at + 2] != ' ') return false;
    bytes[i] = static_cast<std::uint8_t>(value);
  }
  return rest[26] == ' ' && rest[51] == ' ' && rest[52] == '|' && rest.back() == '|' &&
         is_text_column(rest.substr(53, kFullBytes));
}

class HexdumpReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    if (line == "*") return true;
    const std::size_t digits = HexScan(line).digits_ahead();
    return digits >= 1 && (digits == line.size() || line.substr(digits).starts_with("  "));
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (ended_) return fail("a line after the one that gives the length");
    if (line == "*") return repeat_.star(kName);
    HexScan scan(line);
    Word offset = 0;
    std::size_t digits = 0;
    if (!scan.number(offset, digits)) return misfit(kName);
    if (Result<void> repeated = repeat_.end(offset, sink); !repeated) return repeated;
    if (scan.done()) {
      ended_ = true;
      return {};
    }
    std::size_t count = kFullBytes;
    if (!read_full_line(scan.rest(), line_)) {
      count = 0;
      for (std::uint8_t byte = 0; count < line_.size();) {
        // One space between two bytes, two after the eighth.
        if (!scan.skip(" ")) return misfit(kName);
        scan.skip(" ");
        if (!scan.byte(byte)) break;
        line_[count++] = byte;
      }
      const std::string_view rest = scan.rest();
      const std::size_t bar = rest.find('|');
      if (count == 0 || bar == std::string_view::npos ||
          rest.substr(0, bar).find_first_not_of(' ') != std::string_view::npos ||
          rest.size() != bar + count + 2 || rest.back() != '|') {
        return misfit(kName);
      }
    }
    const auto bytes = std::span<const std::uint8_t>(line_.data(), count);
    repeat_.saw(offset, bytes);
    return sink.bytes(offset, bytes);
  }

  Result<void> finish(DumpSink& /*sink*/) override { return repeat_.finish(); }

 private:
  std::array<std::uint8_t, 16> line_{};  // the bytes of the last line
  LineRepeat repeat_;
  bool ended_ = false;  // the line of the length has come
};

}  // namespace

std::unique_ptr<FormReader> hexdump_reader() {
  return std::make_unique<HexdumpReader>();
}

}  // namespace hexlore
