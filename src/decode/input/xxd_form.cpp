#include "decode/input/xxd_form.hpp"

#include <array>

#include "decode/input/hex_scan.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "xxd";

// Bytes shown in the text column: printable ASCII, everything else as ".".
bool is_shown_text(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

class XxdReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    const std::size_t digits = HexScan(line).digits_ahead();
    return digits >= 1 && line.substr(digits).starts_with(": ");
  }

  Result<void> read(std::string_view line, DumpSink& sink) override {
    HexScan scan(line);
    Word offset = 0;
    std::size_t digits = 0;
    if (!scan.number(offset, digits) || !scan.skip(": ")) return misfit(kName);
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
        !is_shown_text(rest.substr(padding.size()))) {
      return misfit(kName);
    }
    return sink.bytes(offset, std::span<const std::uint8_t>(bytes_.data(), count));
  }

 private:
  std::array<std::uint8_t, 256> bytes_{};  // xxd writes at most 256 bytes a line
};

}  // namespace

std::unique_ptr<FormReader> xxd_reader() {
  return std::make_unique<XxdReader>();
}

}  // namespace hexlore
