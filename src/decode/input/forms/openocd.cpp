/*
 * Reads memory display lines that open with "0x", an address and ": ", leaving the values to
 * read_spaced_values; command lines are sorted out first and give no bytes.
 */
#include "decode/input/forms/openocd.hpp"

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/prompt_line.hpp"
#include "decode/input/forms/value_line.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "openocd";

// The command that made the display, as a capture of the terminal holds it.
bool is_command(std::string_view line) {
  // A bare ">" counts too: prompted_command gives an empty text for it, and has_value() asks only
  // whether there is a text.
  return prompted_command(line, ">", {"mdb", "mdh", "mdw", "mdd"}).has_value();
}

class OpenOcdReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    if (is_command(line)) return true;
    HexScan scan(line);
    if (!scan.skip("0x")) return false;
    const std::size_t digits = scan.digits_ahead();
    // The digits are counted from after the "0x", hence the 2: in "0x40014000: " the colon is at 2
    // + 8 = 10.
    return digits >= 8 && line.substr(2 + digits).starts_with(": ");
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (is_command(line)) return {};
    HexScan scan(line);
    Word address = 0;
    std::size_t digits = 0;
    if (!scan.skip("0x") || !scan.number(address, digits) || digits < 8 || !scan.skip(": ")) {
      return misfit(kName);
    }
    return read_spaced_values(scan, address, sink, kName);
  }
};

}  // namespace

std::unique_ptr<FormReader> openocd_reader() {
  return std::make_unique<OpenOcdReader>();
}

}  // namespace hexlore
