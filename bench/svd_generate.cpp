// Writes the synthetic SVD file of the benchmarks to standard output:
//   svd_generate [MEGABYTES]   (default 24)
#include <cstdio>
#include <cstdlib>

#include "svd_generator.hpp"

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 24;
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: %s [MEGABYTES]\n", argv[0]);
    return 2;
  }
  const std::string svd = bench::SvdGenerator().generate(static_cast<std::size_t>(megabytes) << 20);
  return std::fwrite(svd.data(), 1, svd.size(), stdout) == svd.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
