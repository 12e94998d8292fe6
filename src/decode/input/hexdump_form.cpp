#include "decode/input/hexdump_form.hpp"

#include <array>
#include <vector>

#include "decode/input/hex_scan.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr std::string_view kName = "hexdump";

// A repeat is laid out this many lines at a time.
constexpr std::size_t kRepeatBatch = 256;

// The line of sixteen bytes that all but the last line of a dump are, after its offset:
// "  ", eight bytes a space apart, "  ", eight more, "  |", the text column and "|". Read by
// position; false when the line is laid out otherwise, to be read by the general rule.
constexpr std::size_t kFullBytes = 16;
constexpr std::size_t kFullLine = 2 + 23 + 2 + 23 + 3 + kFullBytes + 1;

bool read_full_line(std::string_view rest, std::array<std::uint8_t, 16>& bytes) {
  if (rest.size() != kFullLine || rest[0] != ' ' || rest[1] != ' ') return false;
  for (std::size_t i = 0; i < kFullBytes; ++i) {
    const std::size_t at = i < 8 ? 2 + 3 * i : 27 + 3 * (i - 8);
    const int value = byte_value(rest.data() + at);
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

  Result<void> read(std::string_view line, DumpSink& sink) override {
    if (ended_) return fail("a line after the one that gives the length");
    if (line == "*") {
      if (count_ == 0 || repeating_) return misfit(kName);
      repeating_ = true;
      return {};
    }
    HexScan scan(line);
    Word offset = 0;
    std::size_t digits = 0;
    if (!scan.number(offset, digits)) return misfit(kName);
    if (Result<void> repeated = end_repeat(offset, sink); !repeated) return repeated;
    if (scan.done()) {
      ended_ = true;
      return {};
    }
    if (read_full_line(scan.rest(), line_)) {
      offset_ = offset;
      count_ = kFullBytes;
      return sink.bytes(offset, std::span<const std::uint8_t>(line_.data(), kFullBytes));
    }
    std::size_t count = 0;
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
    offset_ = offset;
    count_ = count;
    return sink.bytes(offset, std::span<const std::uint8_t>(line_.data(), count));
  }

  Result<void> finish(DumpSink& /*sink*/) override {
    if (repeating_) return fail("a line \"*\" with no offset after it to end the repeat");
    return {};
  }

 private:
  // The line before a "*" stands again for every line up to `until`.
  Result<void> end_repeat(Word until, DumpSink& sink) {
    if (!repeating_) return {};
    repeating_ = false;
    const Word from = offset_ + count_;
    if (until < from || (until - from) % count_ != 0) {
      return fail("the repeat does not end at a whole line after the one it repeats");
    }
    if (batch_.size() != count_ * kRepeatBatch ||
        !std::equal(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(count_),
                    batch_.begin())) {
      batch_.resize(count_ * kRepeatBatch);
      for (std::size_t i = 0; i < batch_.size(); ++i) batch_[i] = line_[i % count_];
    }
    for (Word at = from; at < until;) {
      const std::size_t take = static_cast<std::size_t>(std::min<Word>(until - at, batch_.size()));
      if (Result<void> put = sink.bytes(at, std::span<const std::uint8_t>(batch_.data(), take));
          !put) {
        return put;
      }
      at += take;
    }
    return {};
  }

  std::array<std::uint8_t, 16> line_{};  // the bytes of the last line
  Word offset_ = 0;                      // and its offset
  std::size_t count_ = 0;
  bool repeating_ = false;  // a "*" came after that line
  bool ended_ = false;      // the line of the length has come
  std::vector<std::uint8_t> batch_;
};

}  // namespace

std::unique_ptr<FormReader> hexdump_reader() {
  return std::make_unique<HexdumpReader>();
}

}  // namespace hexlore
