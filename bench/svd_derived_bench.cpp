// derivedFrom and the expansion bound. Each derivedFrom file is measured beside the same
// file with every copy written out, per element: a copy must cost no more than the element
// written out. The nested-arrays files ask for 4096^levels registers and must be refused in
// about the time their few hundred bytes take to read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "description/svd/reader.hpp"
#include "svd_shapes.hpp"

namespace {

bool load(benchmark::State& state, const std::string& document, bool refused) {
  for (auto _ : state) {
    auto hwio = silkmap::parsers::parse_svd(document);
    if (static_cast<bool>(hwio) == refused) {
      state.SkipWithError(hwio ? "loaded" : hwio.error().message().c_str());
      return false;
    }
    benchmark::DoNotOptimize(hwio);
  }
  return true;
}

using Shape = std::string (*)(std::size_t, bool);

void shaped(benchmark::State& state, Shape shape, bool derived) {
  // Per element: the rate of copies and of elements written out compare directly.
  if (load(state, shape(static_cast<std::size_t>(state.range(0)), derived), false)) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }
}

void nested(benchmark::State& state) {
  const std::string document = bench::nested_arrays_file(static_cast<int>(state.range(0)));
  if (load(state, document, true)) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
  }
}

void register_shape(const char* name, Shape shape) {
  for (const bool derived : {true, false}) {
    benchmark::RegisterBenchmark(
        (std::string(name) + (derived ? "/derivedFrom" : "/written_out")).c_str(), shaped, shape,
        derived)
        ->Arg(20'000)
        ->Arg(100'000)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_shape("registers", bench::registers_file);
  register_shape("peripherals", bench::peripherals_file);
  register_shape("fields", bench::fields_file);
  register_shape("value_blocks", bench::value_blocks_file);
  register_shape("array_elements", bench::array_elements_file);
  benchmark::RegisterBenchmark("nested_arrays_refused", nested)
      ->DenseRange(3, 6)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
