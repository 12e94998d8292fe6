#include "decode/address_lookup.hpp"

#include <algorithm>
#include <string>

#include "decode/views/number_text.hpp"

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

  // At most three quarters full: a miss still ends at a free slot within a few cache lines,
  // and the table of a large description stays small enough to stay partly cached.
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].address != entries[i - 1].address) ++distinct;
  }
  unsigned bits = 1;
  while ((std::size_t{3} << bits) < 4 * distinct + 4) ++bits;
  shift_ = 64 - bits;
  slots_.assign(std::size_t{1} << bits, Slot{});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i != 0 && entries[i].address == entries[i - 1].address) continue;
    slots_[probe(entries[i].address)] = Slot{entries[i].address, entries[i].found};
  }
  size_ = distinct;
}

std::size_t AddressIndex::slot_of(Word address) const {
  // Fibonacci hashing: register addresses differ in their low bits, the product mixes them
  // into the top bits that pick the slot.
  return static_cast<std::size_t>((address * 0x9e3779b97f4a7c15u) >> shift_);
}

std::size_t AddressIndex::probe(Word address) const {
  for (std::size_t slot = slot_of(address);; slot = (slot + 1) & (slots_.size() - 1)) {
    const Slot& here = slots_[slot];
    if (here.found.reg == nullptr || here.address == address) return slot;
  }
}

Result<Located> AddressIndex::find(Word address) const {
  const Slot& slot = slots_[probe(address)];
  if (slot.found.reg == nullptr) return silkmap::parsers::Unexpected(register_not_found(address));
  return slot.found;
}

const Register* AddressIndex::register_at(Word address) const {
  return slots_[probe(address)].found.reg;
}

void AddressIndex::prefetch(Word address) const {
  // A slot may straddle two cache lines, and the probe often goes on to the next slot.
  // The probe after the last slot goes on at the first one.
  const std::size_t here = slot_of(address);
  const std::size_t next = (here + 1) & (slots_.size() - 1);
  __builtin_prefetch(&slots_[here]);
  __builtin_prefetch(reinterpret_cast<const char*>(&slots_[next]) + sizeof(Slot) - 1);
}

}  // namespace hexlore
