// Cost of decoding one pair: lookup, columns, tables and the write, as a file of pairs or the
// interactive session pays it for every line. Standard output goes to /dev/null so that only
// the work of the tool is measured. The description and its pairs come from
// HEXLORE_BENCH_JSON and HEXLORE_BENCH_PAIRS (a file of "0xADDR 0xVALUE" lines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode/decode.hpp"
#include "decode/views/make_view.hpp"
#include "description/hwio.hpp"
#include "pair_bench_setup.hpp"
#include "terminal_size.hpp"

namespace {

using Pair = std::pair<std::uint64_t, std::uint64_t>;

std::vector<Pair> read_pairs(const char* path) {
  std::vector<Pair> pairs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    char* rest = nullptr;
    const std::uint64_t address = std::strtoull(line.c_str(), &rest, 16);
    const std::uint64_t value = std::strtoull(rest, nullptr, 16);
    pairs.emplace_back(address, value);
  }
  return pairs;
}

void decode_pairs(benchmark::State& state, const silkmap::parsers::Hwio& hwio,
                  const std::vector<Pair>& pairs, std::optional<std::uint64_t> max_width) {
  hexlore::DecodeSettings settings;
  settings.make_view = hexlore::make_view;
  hexlore::TerminalWidth width(max_width);
  settings.width = &width;
  // Each pair written at once, as on a terminal, so that the write is part of its cost.
  settings.flush_each_pair = true;
  hexlore::Output out(STDOUT_FILENO);
  hexlore::Decoder decoder(hwio.peripherals, out, settings);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [address, value] = pairs[next];
    next = next + 1 == pairs.size() ? 0 : next + 1;
    auto decoded = decoder.decode(address, value);
    if (!decoded) {
      state.SkipWithError(decoded.error().message().c_str());
      return;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto input = bench::load_pair_bench_input(status);
  if (!input) return status;
  const std::vector<Pair> pairs = read_pairs(input->pairs_path);
  if (pairs.empty()) {
    std::fprintf(stderr, "no pairs in %s\n", input->pairs_path);
    return 1;
  }
  benchmark::RegisterBenchmark("decode/fixed_width", decode_pairs, std::cref(input->hwio),
                               std::cref(pairs), std::optional<std::uint64_t>(250));
  benchmark::RegisterBenchmark("decode/asks_terminal", decode_pairs, std::cref(input->hwio),
                               std::cref(pairs), std::nullopt);
  return bench::run_with_output_discarded(argc, argv);
}
