// gen-trace: writes QEMU trace lines of register accesses for a description, as its log back
// end writes them with `-trace 'memory_region_ops_*'`, for the trace command's figure
// (bench/run-bench):
//
//   gen-trace DESCRIPTION LINES OUT
//
// The accesses go to the description's registers in a pseudo-random order: three writes to
// each read, every eighth access a byte wide at one of the register's bytes, every line with
// the PID@SECONDS.MICROSECONDS prefix and the time rising. The same arguments always give the
// same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "description/load.hpp"

namespace {

struct Target {
  std::uint64_t address;
  std::uint32_t bytes;
};

std::vector<Target> targets_of(const silkmap::parsers::Hwio& description) {
  std::vector<Target> targets;
  for (const silkmap::parsers::Peripheral& peripheral : description.peripherals) {
    for (const silkmap::parsers::Register& reg : peripheral.registers) {
      const std::uint32_t bytes = reg.width >= 32 ? 4 : (reg.width + 7) / 8;
      targets.push_back({reg.addr, bytes == 0 ? 1 : bytes});
    }
  }
  return targets;
}

struct Random {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen-trace DESCRIPTION LINES OUT\n");
    return 2;
  }
  silkmap::parsers::Result<silkmap::parsers::Hwio> description =
      silkmap::parsers::load_description(std::filesystem::path(argv[1]));
  if (!description) {
    std::fprintf(stderr, "gen-trace: %s\n", description.error().message().c_str());
    return 1;
  }
  const std::vector<Target> targets = targets_of(*description);
  if (targets.empty()) {
    std::fprintf(stderr, "gen-trace: the description has no register\n");
    return 1;
  }
  const unsigned long long lines = std::strtoull(argv[2], nullptr, 10);
  std::FILE* out = std::fopen(argv[3], "w");
  if (out == nullptr) {
    std::perror("gen-trace");
    return 1;
  }
  Random random;
  for (unsigned long long i = 0; i < lines; ++i) {
    const std::uint64_t pick = random.next();
    const Target& target = targets[pick % targets.size()];
    const bool write = (pick >> 32) % 4 != 0;
    const bool narrow = i % 8 == 7;
    const std::uint32_t size = narrow ? 1 : target.bytes;
    const std::uint64_t offset = narrow ? (pick >> 40) % target.bytes : 0;
    const std::uint64_t mask = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    const std::uint64_t value = (pick >> 8) & mask;
    const unsigned long long micros = 1000000 + i * 3;
    std::fprintf(out,
                 "4242@%llu.%06llu:memory_region_ops_%s cpu 0 mr 0x55d0c7e0a8c0 addr 0x%llx "
                 "value 0x%llx size %u name 'device'\n",
                 micros / 1000000, micros % 1000000, write ? "write" : "read",
                 static_cast<unsigned long long>(target.address + offset),
                 static_cast<unsigned long long>(value), size);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
