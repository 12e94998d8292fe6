// Throughput of the description reader on a real description, beside two general JSON
// readers: simdjson's on-demand API walking every value, and nlohmann::json building a tree.
// The description comes from the path in HEXLORE_BENCH_JSON or the first argument.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <simdjson.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "description/json/reader.hpp"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file; main treats both
// as a reason to skip.
std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The result lives inside the loop, so each iteration pays for freeing the description as well as
// for building it.
void read_description(benchmark::State& state, const std::string& document) {
  for (auto _ : state) {
    auto hwio = silkmap::parsers::parse_json(document);
    if (!hwio) {
      state.SkipWithError(hwio.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(hwio->peripherals.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

// Touches every key and value, so that the on-demand reader does all the work.
std::uint64_t walk(simdjson::ondemand::value value) {
  using simdjson::ondemand::json_type;
  // The sum gives every value read an effect on the result, so the work cannot be dropped. For
  // {"a":[true,null]} it is 2: one for the key's length, one for true and none for null.
  std::uint64_t total = 0;
  switch (value.type()) {
    case json_type::object:
      // On-demand reading moves forward through the document, so each key and value is consumed in
      // order, once, and the recursion finishes a child before the next one starts.
      for (auto field : value.get_object()) {
        total += field.unescaped_key().value().size();
        total += walk(field.value());
      }
      break;
    case json_type::array:
      for (auto element : value.get_array()) total += walk(element.value());
      break;
    case json_type::string:
      total += value.get_string().value().size();
      break;
    case json_type::number:
      total += static_cast<std::uint64_t>(value.get_number().value().as_double());
      break;
    case json_type::boolean:
      total += value.get_bool().value() ? 1 : 0;
      break;
    case json_type::null:
      total += value.is_null().value() ? 0 : 1;
      break;
  }
  return total;
}

void walk_simdjson_on_demand(benchmark::State& state, const std::string& document) {
  // simdjson may read past the end of the text and needs padding there. The padded copy is made
  // before the loop, so it is not timed.
  const simdjson::padded_string padded(document);
  // Reused by every iteration, so its buffers need not be allocated afresh each time.
  simdjson::ondemand::parser parser;
  for (auto _ : state) {
    simdjson::ondemand::document doc = parser.iterate(padded);
    // get_value works on a document whose root is an object or array; a bare scalar is an error,
    // and value() throws on errors.
    benchmark::DoNotOptimize(walk(doc.get_value().value()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void build_nlohmann_tree(benchmark::State& state, const std::string& document) {
  for (auto _ : state) {
    // parse throws on malformed input. The tree is also destroyed within the iteration, so freeing
    // its nodes is part of the figure.
    nlohmann::json tree = nlohmann::json::parse(document);
    benchmark::DoNotOptimize(tree.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

// Resident memory of the process now, in bytes.
std::int64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  // The first two numbers in statm are the total and resident sizes in pages, hence the page size
  // below: 500 pages of 4096 bytes are 2,048,000 bytes. If the file cannot be read the result is
  // 0.
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// What one loaded description holds in memory, beside the document it was read from.
void report_memory(const std::string& document) {
  const std::int64_t before = resident_bytes();
  auto hwio = silkmap::parsers::parse_json(document);
  // Must be read while hwio is still alive, or the memory it holds might already have been given
  // back.
  const std::int64_t after = resident_bytes();
  if (!hwio) return;
  std::printf("parse_json memory: %.1f MiB resident for a %.1f MiB document\n",
              static_cast<double>(after - before) / (1 << 20),
              static_cast<double>(document.size()) / (1 << 20));
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv first, so that argv[1] below is the description's
  // path and not a flag.
  benchmark::Initialize(&argc, argv);
  const char* path = argc > 1 ? argv[1] : std::getenv("HEXLORE_BENCH_JSON");
  if (path == nullptr) {
    std::puts("json_reader_bench: skipped, give a description as HEXLORE_BENCH_JSON or argument");
    // Status 0, so that a run without a description counts as skipped and not failed.
    return 0;
  }
  const std::string document = read_file(path);
  if (document.empty()) {
    std::printf("json_reader_bench: skipped, %s is empty or unreadable\n", path);
    return 0;
  }
  // Runs before the benchmarks: memory they had freed could be reused by the parse, and the
  // resident size would then grow by less than the description holds.
  report_memory(document);
  // All three get the same document and report bytes over its size, so their rates can be compared
  // directly.
  benchmark::RegisterBenchmark("parse_json", read_description, document);
  benchmark::RegisterBenchmark("simdjson_on_demand_walk", walk_simdjson_on_demand, document);
  benchmark::RegisterBenchmark("nlohmann_json_tree", build_nlohmann_tree, document);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
