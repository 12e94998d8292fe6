// Bringing the records of pairs still to come into the cache while the current pair is
// decoded. On a large description a pair's register, its fields and their names lie in memory
// far from the processor, and each is found through the one before, so looked at only when
// the pair's turn comes they are a chain of waits. Told each address a few decodes ahead, the
// prefetcher takes one hop of that chain per decode for every pair on its way: the index slot,
// then the register, then its fields, then their names, each hop reading only lines that the
// hop before has already asked for.
//
// What it gains (bench/run-bench, parse of a million pairs, time without it over time with
// it): 1.25 to 1.39 on the 100 MB generated description; 1.01 to 1.03 on stm32n657, whose
// records mostly stay in the cache anyway.
#pragma once

#include <array>
#include <cstddef>

#include "decode/address_lookup.hpp"

namespace hexlore {

class Prefetcher {
 public:
  // How many decodes ahead an address is handed over: one per hop.
  static constexpr std::size_t kDistance = 4;

  // Takes the address of the pair kDistance decodes from now, and takes the next hop for
  // each of the pairs handed over before it.
  void ahead(const AddressIndex& index, Word address);

 private:
  struct Pending {
    Word address = 0;
    const Register* reg = nullptr;  // known from the second hop on; nullptr for a miss
  };

  std::array<Pending, kDistance> pending_{};
  std::size_t newest_ = 0;  // where in pending_ the last address handed over went
};

}  // namespace hexlore
