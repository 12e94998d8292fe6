#include "decode/input/forms/pairs.hpp"

namespace hexlore {

namespace {

class PairsReader final : public FormReader {
 public:
  // The last form tried: its rule reads the first two numbers of many other lines.
  bool claims(std::string_view /*line*/) const override { return true; }

  LineResult read(std::string_view line, DumpSink& sink) override {
    Result<AddrVal> pair = parse_addr_val(line);
    if (!pair) return pass_on(std::move(pair));
    sink.pair(*pair);
    return {};
  }
};

}  // namespace

std::unique_ptr<FormReader> pairs_reader() {
  return std::make_unique<PairsReader>();
}

}  // namespace hexlore
