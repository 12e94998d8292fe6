// Cost of the parse subcommand on a file of pairs: reading one line into its two numbers,
// and the whole command from the read of the file to the last decoded table. Standard output
// goes to /dev/null so that only the work of the tool is measured. The description and the
// file come from HEXLORE_BENCH_JSON and HEXLORE_BENCH_PAIRS.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/input/pair.hpp"
#include "decode/output/output.hpp"
#include "decode/views/make_view.hpp"
#include "description/hwio.hpp"
#include "modes/parse_command.hpp"
#include "pair_bench_setup.hpp"

namespace {

// Times the reading of single lines beside whole runs of the command. main loads the description,
// reads the pairs file into lines and registers both kinds of benchmark before running them. The
// single-line benchmark cycles through the lines in memory; the whole-file ones hand the path to
// run_parse on each iteration and use the line count only for the rate. They refer to main's input
// and lines, which stay alive because the run ends before main returns.
std::vector<std::string> read_lines(const char* path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void read_pair_lines(benchmark::State& state, const std::vector<std::string>& lines) {
  std::size_t next = 0;
  for (auto _ : state) {
    auto pair = hexlore::parse_addr_val(lines[next]);
    benchmark::DoNotOptimize(pair);
    // Wraps to the first line after the last: with 3 lines next goes 0, 1, 2, 0. An empty vector
    // would be indexed out of range, so main refuses one before registering.
    next = next + 1 == lines.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void parse_whole_file(benchmark::State& state, const silkmap::parsers::Hwio& hwio, const char* path,
                      std::size_t line_count, hexlore::Format format) {
  hexlore::DecodeSettings settings;
  settings.make_view = hexlore::make_view;
  settings.format = format;
  hexlore::FixedWidth width(250);
  // settings holds only the address, so width must outlive the loop.
  settings.width = &width;
  hexlore::Output out(STDOUT_FILENO);
  for (auto _ : state) {
    auto parsed = hexlore::run_parse(hwio, path, false, settings, out);
    // Flushed inside the timed loop, so that output still buffered is paid for by its own
    // iteration; a failed flush ends the benchmark as a failed parse does.
    if (parsed) parsed = out.flush();
    if (!parsed) {
      state.SkipWithError(parsed.error().message().c_str());
      return;
    }
  }
  // Items are lines: 50 iterations over 1,000 lines count as 50,000.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * line_count));
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  auto input = bench::load_pair_bench_input(status);
  // Unset variables leave status at 0, so the program then exits with success; a description that
  // fails to load gives 1.
  if (!input) return status;
  const std::vector<std::string> lines = read_lines(input->pairs_path);
  // A file that cannot be opened gives no lines either and ends here.
  if (lines.empty()) {
    std::fprintf(stderr, "no lines in %s\n", input->pairs_path);
    return 1;
  }
  benchmark::RegisterBenchmark("parse_addr_val", read_pair_lines, std::cref(lines));
  benchmark::RegisterBenchmark("run_parse/whole_file", parse_whole_file, std::cref(input->hwio),
                               input->pairs_path, lines.size(), hexlore::Format::Table)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("run_parse/whole_file/fields", parse_whole_file,
                               std::cref(input->hwio), input->pairs_path, lines.size(),
                               hexlore::Format::Fields)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("run_parse/whole_file/json", parse_whole_file,
                               std::cref(input->hwio), input->pairs_path, lines.size(),
                               hexlore::Format::Json)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("run_parse/whole_file/pairs", parse_whole_file,
                               std::cref(input->hwio), input->pairs_path, lines.size(),
                               hexlore::Format::Pairs)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("run_parse/whole_file/line", parse_whole_file,
                               std::cref(input->hwio), input->pairs_path, lines.size(),
                               hexlore::Format::Line)
      ->Unit(benchmark::kMillisecond);
  return bench::run_with_output_discarded(argc, argv);
}
