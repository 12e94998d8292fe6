#include "decode/input/forms/xxd.hpp"

#include <array>

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/line_repeat.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "xxd";

// The line of sixteen bytes that all but the last line of a dump are: eight groups of four
// digits, each but the last followed by a space, two spaces and the text column. Read by
// position; nullopt when the line is laid out otherwise, to be read by the general rule.
constexpr std::size_t kFullBytes = 16;
constexpr std::size_t kFullLine = 8 * 5 - 1 + 2 + kFullBytes;

bool read_full_line(std::string_view rest, std::array<std::uint8_t, 256>& bytes) {
  if (rest.size() != kFullLine) return false;
  const char* at = rest.data();
  for (std::size_t group = 0; group < 8; ++group, at += 5) {
    const int first = hex_byte_value(at);
    const int second = hex_byte_value(at + 2);
    if ((first | second) < 0 || at[4] != ' ') return false;
    bytes[2 * group] = static_cast<std::uint8_t>(first);
    bytes[2 * group + 1] = static_cast<std::uint8_t>(second);
  }
  // The last group is followed by the second space of the two before the text column.
  return at[0] == ' ' && is_text_column(rest.substr(kFullLine - kFullBytes));
}

class XxdReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    const std::size_t digits = HexScan(line).digits_ahead();
    return digits >= 1 && line.substr(digits).starts_with(": ");
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    // xxd -a writes one for a run of lines of zeros.
    if (line == "*") return repeat_.star(kName);
    HexScan scan(line);
    Word offset = 0;
    std::size_t digits = 0;
    if (!scan.number(offset, digits) || !scan.skip(": ")) return misfit(kName);
    if (Result<void> repeated = repeat_.end(offset, sink); !repeated) return repeated;
    if (read_full_line(scan.rest(), bytes_)) return put_line(offset, kFullBytes, sink);
    std::size_t count = 0;
    // Groups of whole bytes, one space between two groups; two spaces end them.
    for (;;) {
      std::size_t in_group = 0;
      for (std::uint8_t byte = 0; count < bytes_.size() && scan.byte(byte); ++in_group) {
        bytes_[count++] = byte;
      }
      if (in_group == 0 || !scan.skip(" ")) return misfit(kName);
      if (scan.peek() == ' ') break;
    }
    // The text column is as long as the bytes are many; before it the padding of a short
    // line.
    const std::string_view rest = scan.rest();
    if (rest.size() < count) return misfit(kName);
    const std::string_view padding = rest.substr(0, rest.size() - count);
    if (padding.find_first_not_of(' ') != std::string_view::npos || padding.empty() ||
        !is_text_column(rest.substr(padding.size()))) {
      return misfit(kName);
    }
    return put_line(offset, count, sink);
  }

  Result<void> finish(DumpSink& /*sink*/) override { return repeat_.finish(); }

 private:
  Result<void> put_line(Word offset, std::size_t count, DumpSink& sink) {
    const auto bytes = std::span<const std::uint8_t>(bytes_.data(), count);
    repeat_.saw(offset, bytes);
    return sink.bytes(offset, bytes);
  }

  std::array<std::uint8_t, 256> bytes_{};  // xxd writes at most 256 bytes a line
  LineRepeat repeat_;
};

}  // namespace

std::unique_ptr<FormReader> xxd_reader() {
  return std::make_unique<XxdReader>();
}

}  // namespace hexlore
