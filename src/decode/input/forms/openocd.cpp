#include "decode/input/forms/openocd.hpp"

#include "decode/input/forms/hex_scan.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "openocd";

bool is_value_size(std::size_t digits) {
  return digits == 2 || digits == 4 || digits == 8 || digits == 16;
}

class OpenOcdReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    HexScan scan(line);
    if (!scan.skip("0x")) return false;
    const std::size_t digits = scan.digits_ahead();
    return digits >= 8 && line.substr(2 + digits).starts_with(": ");
  }

  Result<void> read(std::string_view line, DumpSink& sink) override {
    HexScan scan(line);
    Word address = 0;
    std::size_t digits = 0;
    if (!scan.skip("0x") || !scan.number(address, digits) || digits < 8 || !scan.skip(": ")) {
      return misfit(kName);
    }
    ValueRun run(address);
    while (!scan.done()) {
      Word value = 0;
      if (!scan.number(value, digits) || !is_value_size(digits)) return misfit(kName);
      if (run.digits() != 0 && digits != run.digits()) return misfit(kName);
      // The last value's space is often trimmed away by an editor.
      if (!scan.skip(" ") && !scan.done()) return misfit(kName);
      if (Result<void> put = run.add(value, digits, sink); !put) return put;
    }
    if (run.digits() == 0) return misfit(kName);
    return {};
  }
};

}  // namespace

std::unique_ptr<FormReader> openocd_reader() {
  return std::make_unique<OpenOcdReader>();
}

}  // namespace hexlore
