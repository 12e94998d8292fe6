/*
 * Reads one probe tool's memory display: a line is tested first as a typed command, then as an
 * address of eight or more digits and " = ", after which read_spaced_values takes the values.
 */
#include "decode/input/forms/jlink.hpp"

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/prompt_line.hpp"
#include "decode/input/forms/value_line.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "jlink";

// The command that made the display, as a capture of the terminal holds it.
bool is_command(std::string_view line) {
  return prompted_command(line, "J-Link>", {"mem8", "mem16", "mem32"}).has_value();
}

class JlinkReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    if (is_command(line)) return true;
    const std::size_t digits = HexScan(line).digits_ahead();
    // Only the address and " = " are tested here, so a claimed line with malformed values still
    // ends as a misfit in read().
    return digits >= 8 && line.substr(digits).starts_with(" = ");
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (is_command(line)) return {};
    HexScan scan(line);
    Word address = 0;
    std::size_t digits = 0;
    if (!scan.number(address, digits) || digits < 8 || !scan.skip(" = ")) return misfit(kName);
    return read_spaced_values(scan, address, sink, kName, 8);
  }
};

}  // namespace

std::unique_ptr<FormReader> jlink_reader() {
  return std::make_unique<JlinkReader>();
}

}  // namespace hexlore
