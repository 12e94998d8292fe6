// One decode of a register of 100,000 overlapping fields, as a hostile description gives it,
// in each view: the table view within its column bound, the rows of the fields and json
// views in n log n. Fields are listed from bit 0 up, over and over, the order that makes an
// insertion sort quadratic. The counter "bytes" is the output of one decode.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "decode/views/make_view.hpp"
#include "description/hwio.hpp"
#include "pair_bench_setup.hpp"

namespace {

using silkmap::parsers::Field;
using silkmap::parsers::Peripheral;
using silkmap::parsers::Register;

struct OverlappingRegister {
  explicit OverlappingRegister(std::size_t count) {
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned low = static_cast<unsigned>(i % 32);
      const unsigned high = low + static_cast<unsigned>((i / 32) % (32 - low));
      const std::uint64_t mask = ((std::uint64_t{2} << high) - 1) >> low << low;
      fields.push_back({names[i], mask, {}});
    }
    registers.push_back({"OVERLAP", 0x1000, 0, 32, 0, silkmap::parsers::RegisterPerm::Read,
                         silkmap::parsers::ReadAction::None, fields});
    peripherals.push_back({"P", 0x1000, registers});
  }
  std::vector<std::string> names;
  std::vector<Field> fields;
  std::vector<Register> registers;
  std::vector<Peripheral> peripherals;
};

void decode_overlapping(benchmark::State& state, hexlore::Format format) {
  static const OverlappingRegister reg(static_cast<std::size_t>(state.range(0)));
  hexlore::DecodeSettings settings;
  settings.make_view = hexlore::make_view;
  settings.format = format;
  hexlore::FixedWidth width(250);
  settings.width = &width;
  settings.flush_each_pair = true;
  hexlore::Output out(STDOUT_FILENO);
  hexlore::Decoder decoder(reg.peripherals, out, settings);
  for (auto _ : state) {
    auto decoded = decoder.decode(0x1000, 0xdeadbeef);
    if (!decoded) {
      state.SkipWithError(decoded.error().message().c_str());
      return;
    }
  }
  // The bytes of one decode, counted once outside the timing.
  hexlore::Output counting(-1);
  hexlore::Decoder counter(reg.peripherals, counting, settings);
  (void)counter.decode(0x1000, 0xdeadbeef);
  state.counters["bytes"] = static_cast<double>(counting.buffer().size());
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [name, format] : {std::pair{"overlap/table", hexlore::Format::Table},
                                     std::pair{"overlap/fields", hexlore::Format::Fields},
                                     std::pair{"overlap/json", hexlore::Format::Json}}) {
    benchmark::RegisterBenchmark(name, decode_overlapping, format)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
  }
  return bench::run_with_output_discarded(argc, argv);
}
