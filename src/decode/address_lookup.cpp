#include "address_lookup.hpp"

#include <algorithm>
#include <string>

#include "number_text.hpp"

namespace hexlore {

namespace {

bool may_hold(const Peripheral& peripheral, Word address) {
  return peripheral.addr <= address && !peripheral.registers.empty() &&
         address <= peripheral.registers.back().addr;
}

}  // namespace

Error register_not_found(Word address) {
  return Error("Couldn't find register @ " + std::string(NumberText::padded_hex(address).view()));
}

Result<Located> find_register_by_addr(std::span<const Peripheral> peripherals, Word address) {
  for (const Peripheral& peripheral : peripherals) {
    if (!may_hold(peripheral, address)) continue;
    for (const Register& reg : peripheral.registers) {
      if (reg.addr == address) return Located{&peripheral, &reg};
    }
  }
  return silkmap::parsers::Unexpected(register_not_found(address));
}

AddressIndex::AddressIndex(std::span<const Peripheral> peripherals) {
  // The walk stops at the first register with the address in the first peripheral that may
  // hold it, and a peripheral holding a register at an address always may hold it unless the
  // register lies outside the peripheral's range. So the registers inside their
  // peripheral's range, taken in description order, with the first one of each address
  // kept, are exactly the walk's answers.
  struct Entry {
    Word address;
    std::size_t order;
    Located found;
  };
  std::vector<Entry> entries;
  std::size_t order = 0;
  for (const Peripheral& peripheral : peripherals) {
    for (const Register& reg : peripheral.registers) {
      if (may_hold(peripheral, reg.addr)) entries.push_back({reg.addr, order, {&peripheral, &reg}});
      ++order;
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.address != b.address ? a.address < b.address : a.order < b.order;
  });
  addresses_.reserve(entries.size());
  found_.reserve(entries.size());
  for (const Entry& entry : entries) {
    if (!addresses_.empty() && addresses_.back() == entry.address) continue;
    addresses_.push_back(entry.address);
    found_.push_back(entry.found);
  }

  // At most half full, so that a miss ends at a free slot soon.
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < 2 * addresses_.size()) ++bits;
  shift_ = 64 - bits;
  slots_.assign(std::size_t{1} << bits, 0);
  for (std::size_t i = 0; i < addresses_.size(); ++i) {
    std::size_t slot = slot_of(addresses_[i]);
    while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

std::size_t AddressIndex::slot_of(Word address) const {
  // Fibonacci hashing: register addresses differ in their low bits, the product mixes them
  // into the top bits that pick the slot.
  return static_cast<std::size_t>((address * 0x9e3779b97f4a7c15u) >> shift_);
}

Result<Located> AddressIndex::find(Word address) const {
  for (std::size_t slot = slot_of(address);; slot = (slot + 1) & (slots_.size() - 1)) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0) return silkmap::parsers::Unexpected(register_not_found(address));
    if (addresses_[entry - 1] == address) return found_[entry - 1];
  }
}

}  // namespace hexlore
