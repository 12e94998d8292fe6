// Cost of decoding one pair: lookup, columns, tables and the write, as a file of pairs or the
// interactive session pays it for every line. Standard output goes to /dev/null so that only
// the work of the tool is measured. The description and its pairs come from
// HEXLORE_BENCH_JSON and HEXLORE_BENCH_PAIRS (a file of "0xADDR 0xVALUE" lines).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode/decode.hpp"
#include "description/hwio.hpp"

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

void decode_pairs(benchmark::State& state, const silkmap::parsers::Hwio64& hwio,
                  const std::vector<Pair>& pairs, std::optional<std::uint64_t> max_width) {
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [address, value] = pairs[next];
    next = next + 1 == pairs.size() ? 0 : next + 1;
    auto decoded = hexlore::decode_one(hwio.peripherals, address, value, max_width);
    if (!decoded) {
      state.SkipWithError(decoded.error().message().c_str());
      return;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
  const char* json = std::getenv("HEXLORE_BENCH_JSON");
  const char* pairs_path = std::getenv("HEXLORE_BENCH_PAIRS");
  if (json == nullptr || pairs_path == nullptr) {
    std::fprintf(stderr, "set HEXLORE_BENCH_JSON and HEXLORE_BENCH_PAIRS\n");
    return 0;
  }
  auto hwio = silkmap::parsers::Hwio64::load_from_json(json);
  if (!hwio) {
    std::fprintf(stderr, "%s\n", hwio.error().message().c_str());
    return 1;
  }
  const std::vector<Pair> pairs = read_pairs(pairs_path);
  if (pairs.empty()) {
    std::fprintf(stderr, "no pairs in %s\n", pairs_path);
    return 1;
  }

  // The report goes to standard error; the decoded tables to /dev/null.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) return 1;

  benchmark::RegisterBenchmark("decode_one/fixed_width", decode_pairs, std::cref(*hwio),
                               std::cref(pairs), std::optional<std::uint64_t>(250));
  benchmark::RegisterBenchmark("decode_one/asks_terminal", decode_pairs, std::cref(*hwio),
                               std::cref(pairs), std::nullopt);
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
