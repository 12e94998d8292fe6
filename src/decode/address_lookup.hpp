// Finding the register at an address, together with the peripheral it was found in: the walk
// over the description, and an index that gives exactly what the walk gives, built once for
// the modes that decode many pairs.
#pragma once

#include <cstdint>
#include <span>

#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "description/memory/fibonacci_table.hpp"

namespace hexlore {

using Word = std::uint64_t;
using silkmap::parsers::Error;
using silkmap::parsers::Result;
using Peripheral = silkmap::parsers::Peripheral;
using Register = silkmap::parsers::Register;
using Field = silkmap::parsers::Field;

struct Located {
  const Peripheral* peripheral = nullptr;
  const Register* reg = nullptr;
};

// "Couldn't find register @ 0x0000abcd", word for word as scripts match it.
Error register_not_found(Word address);

// The walk in description order: the first register at `address` in the first peripheral
// whose range may hold it. A peripheral's registers are taken to be in ascending address
// order, so one whose base lies above the address, or whose last register lies below it, is
// passed over.
Result<Located> find_register_by_addr(std::span<const Peripheral> peripherals, Word address);

// Every address the walk finds a register at, with what the walk gives there, in a hash
// table: one probe or two per pair instead of the walk. The answers are held in the slots
// themselves, so that a probe of a large description waits for memory once, not once for the
// slot and again for what it points to.
class AddressIndex {
 public:
  explicit AddressIndex(std::span<const Peripheral> peripherals);

  // What find_register_by_addr gives, without the walk.
  Result<Located> find(Word address) const;

  // The register find() gives, or nullptr; no error text is built for a miss.
  const Register* register_at(Word address) const;
  // What find() gives, or nullptr, also without an error text.
  const Located* located_at(Word address) const;

  // Asks the processor to bring in the slots a find(address) starts at, without waiting for
  // them.
  void prefetch(Word address) const;

 private:
  struct Slot {
    Word address;
    Located found;  // found.reg is nullptr in a free slot

    bool used() const { return found.reg != nullptr; }
    std::uint64_t key() const { return address; }
  };

  silkmap::parsers::FibonacciTable<Slot> table_;
};

}  // namespace hexlore
