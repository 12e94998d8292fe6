// By hand, outside the test suite: checks the address index against the walk on whole
// descriptions given on the command line (the real chips are too big to keep as fixtures).
// For every register address, its neighbours, and the edges of every peripheral's range it
// compares what the two give; prints one line per description and exits 1 on a mismatch.
//   build/dev/tests/decode/address_index_check chip.json...
#include <cstdio>
#include <set>

#include "decode/address_lookup.hpp"
#include "description/load.hpp"

using namespace hexlore;

namespace {

std::size_t mismatches(std::span<const Peripheral> peripherals, std::size_t& probed) {
  std::set<Word> probes;
  for (const Peripheral& peripheral : peripherals) {
    for (const Word edge : {peripheral.addr - 1, peripheral.addr}) probes.insert(edge);
    if (!peripheral.registers.empty()) probes.insert(peripheral.registers.back().addr + 1);
    for (const Register& reg : peripheral.registers) {
      for (const Word near : {reg.addr - 1, reg.addr, reg.addr + 1}) probes.insert(near);
    }
  }
  const AddressIndex index(peripherals);
  std::size_t wrong = 0;
  for (const Word address : probes) {
    const Result<Located> walked = find_register_by_addr(peripherals, address);
    const Result<Located> indexed = index.find(address);
    const bool same =
        walked.has_value() == indexed.has_value() &&
        (!walked || (walked->reg == indexed->reg && walked->peripheral == indexed->peripheral));
    if (!same) {
      std::printf("  differs at 0x%llx\n", static_cast<unsigned long long>(address));
      ++wrong;
    }
  }
  probed = probes.size();
  return wrong;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto hwio = silkmap::parsers::load_description(argv[i]);
    if (!hwio) {
      std::printf("%s: %s\n", argv[i], hwio.error().message().c_str());
      status = 1;
      continue;
    }
    std::size_t probed = 0;
    const std::size_t wrong = mismatches(hwio->peripherals, probed);
    std::printf("%s: %zu addresses probed, %zu differ\n", argv[i], probed, wrong);
    if (wrong != 0) status = 1;
  }
  return status;
}
