/*
 * Reads xxd dumps with one reader class whose group order is fixed at construction. A line is
 * parsed into line_, refused if its text column or a short group shows the other order, then laid
 * out in memory order in bytes_ and passed to the sink. A pending "*" is settled before that, from
 * the new line's offset.
 */
#include "decode/input/forms/xxd.hpp"

#include <array>

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/line_repeat.hpp"
#include "decode/input/forms/xxd_line.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

class XxdReader final : public FormReader {
 public:
  explicit XxdReader(GroupOrder order) : order_(order) {}

  // A "*" is not claimed, as it has no digits, though read() takes it.
  bool claims(std::string_view line) const override {
    const std::size_t digits = HexScan(line).digits_ahead();
    return digits >= 1 && line.substr(digits).starts_with(": ");
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    // xxd -a writes one for a run of lines of zeros.
    if (line == "*") return repeat_.star(name());
    if (!read_xxd_line(line, line_)) return misfit(name());
    if (shows_other_order(line_, order_)) {
      return fail(order_ == GroupOrder::Memory
                      ? "its groups are little-endian words, as xxd -e writes them (--input "
                        "xxd-e reads them)"
                      : "its groups are in memory order, as xxd writes them without -e (--input "
                        "xxd reads them)");
    }
    if (Result<void> repeated = repeat_.end(line_.offset, sink); !repeated) return repeated;
    // Little-endian groups are reversed one by one: "0000001f" becomes 1f 00 00 00.
    memory_bytes(line_, order_, bytes_);
    const auto bytes = std::span<const std::uint8_t>(bytes_.data(), line_.count);
    // Kept in memory order, as a repeat must be, and only after end() has used the line before.
    repeat_.saw(line_.offset, bytes);
    return sink.bytes(line_.offset, bytes);
  }

  Result<void> finish(DumpSink& /*sink*/) override { return repeat_.finish(); }

 private:
  std::string_view name() const { return order_ == GroupOrder::Memory ? "xxd" : "xxd-e"; }

  GroupOrder order_;
  XxdLine line_;
  std::array<std::uint8_t, 256> bytes_{};  // of the last line, in memory order
  LineRepeat repeat_;
};

}  // namespace

std::unique_ptr<FormReader> xxd_reader() {
  return std::make_unique<XxdReader>(GroupOrder::Memory);
}

std::unique_ptr<FormReader> xxd_e_reader() {
  return std::make_unique<XxdReader>(GroupOrder::LittleEndian);
}

}  // namespace hexlore
