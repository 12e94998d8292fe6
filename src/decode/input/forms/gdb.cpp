#include "decode/input/forms/gdb.hpp"

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/value_line.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "gdb";

// Past the address, the optional " <symbol+offset>" and the colon.
bool skip_address(HexScan& scan, Word& address) {
  std::size_t digits = 0;
  if (!scan.skip("0x") || !scan.number(address, digits)) return false;
  if (scan.skip(" <")) {
    const std::size_t close = scan.rest().find(">:");
    if (close == std::string_view::npos) return false;
    scan = HexScan(scan.rest().substr(close + 1));
  }
  return scan.skip(":");
}

class GdbReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    HexScan scan(line);
    Word address = 0;
    return skip_address(scan, address) && scan.peek() == '\t';
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    HexScan scan(line);
    Word address = 0;
    if (!skip_address(scan, address)) return misfit(kName);
    ValueRun run(address);
    while (scan.skip("\t")) {
      Word value = 0;
      std::size_t digits = 0;
      if (!scan.skip("0x") || !scan.number(value, digits) || !is_value_size(digits)) {
        return misfit(kName);
      }
      if (run.digits() != 0 && digits != run.digits()) return misfit(kName);
      if (Result<void> put = run.add(value, digits, sink); !put) return put;
    }
    if (run.digits() == 0 || !scan.done()) return misfit(kName);
    return {};
  }
};

}  // namespace

std::unique_ptr<FormReader> gdb_reader() {
  return std::make_unique<GdbReader>();
}

}  // namespace hexlore
