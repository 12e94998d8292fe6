// What the benchmarks of decoding pairs share: the description and the file of pairs named
// by HEXLORE_BENCH_JSON and HEXLORE_BENCH_PAIRS, and a run whose report goes to standard
// error while the decoded tables go to /dev/null, so that only the tool's work is measured.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

#include "description/hwio.hpp"
#include "description/load.hpp"

namespace bench {

struct PairBenchInput {
  silkmap::parsers::Hwio hwio;
  const char* pairs_path = nullptr;
};

// Nothing when the variables are not set (a note is printed) or the description fails to
// load (its error is printed; `status` tells the two apart).
inline std::optional<PairBenchInput> load_pair_bench_input(int& status) {
  const char* json = std::getenv("HEXLORE_BENCH_JSON");
  const char* pairs_path = std::getenv("HEXLORE_BENCH_PAIRS");
  status = 0;
  if (json == nullptr || pairs_path == nullptr) {
    std::fprintf(stderr, "set HEXLORE_BENCH_JSON and HEXLORE_BENCH_PAIRS\n");
    return std::nullopt;
  }
  auto hwio = silkmap::parsers::load_description(json);
  if (!hwio) {
    std::fprintf(stderr, "%s\n", hwio.error().message().c_str());
    status = 1;
    return std::nullopt;
  }
  return PairBenchInput{std::move(*hwio), pairs_path};
}

// Runs the registered benchmarks with standard output on /dev/null; the exit status.
inline int run_with_output_discarded(int argc, char** argv) {
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
