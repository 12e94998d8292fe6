// Loading an SVD file, without and with its descriptions, beside pugixml's own parse of the
// same bytes, with the options the reader parses with and with pugixml's defaults. The files: a
// generated SVD of 24 MB (see svd_generator.hpp), and every *.svd in the folder named by
// HEXLORE_BENCH_SVD_DIR, by default ../shared/data/svd when it is there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "description/svd/reader.hpp"
#include "svd_generator.hpp"

namespace {

// The options of the SVD reader.
constexpr unsigned kReaderOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_trim_pcdata;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void load_svd(benchmark::State& state, const std::string& document,
              silkmap::parsers::ReadOptions options) {
  for (auto _ : state) {
    auto hwio = silkmap::parsers::parse_svd(document, options);
    if (!hwio) {
      state.SkipWithError(hwio.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(hwio->peripherals.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void parse_with_pugixml(benchmark::State& state, const std::string& document, unsigned options) {
  for (auto _ : state) {
    pugi::xml_document xml;
    const pugi::xml_parse_result result =
        xml.load_buffer(document.data(), document.size(), options);
    if (!result) {
      state.SkipWithError(result.description());
      return;
    }
    benchmark::DoNotOptimize(xml.first_child().internal_object());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void register_file(const std::string& name, const std::string& document) {
  benchmark::RegisterBenchmark(("svd_load/" + name).c_str(), load_svd, document,
                               silkmap::parsers::ReadOptions{})
      ->Unit(benchmark::kMillisecond);
  // What --describe adds to a load.
  benchmark::RegisterBenchmark(("svd_load_with_descriptions/" + name).c_str(), load_svd, document,
                               silkmap::parsers::ReadOptions{true})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("pugixml_parse/" + name).c_str(), parse_with_pugixml, document,
                               kReaderOptions)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("pugixml_parse_default_options/" + name).c_str(),
                               parse_with_pugixml, document, pugi::parse_default)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  register_file("generated-24MB", bench::SvdGenerator().generate(std::size_t{24} << 20));
  // The shared vendor files sit beside the repository; elsewhere the variable names them.
  const char* dir = std::getenv("HEXLORE_BENCH_SVD_DIR");
  if (dir == nullptr && std::filesystem::is_directory("../shared/data/svd")) {
    dir = "../shared/data/svd";
  }
  if (dir != nullptr) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".svd") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) register_file(path.stem().string(), read_file(path));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
