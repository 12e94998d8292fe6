#include "decode/address_lookup.hpp"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "decode/text/number_text.hpp"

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

  std::size_t distinct = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].address != entries[i - 1].address) ++distinct;
  }
  // One slot more than the addresses, as the index has always been sized.
  if (!table_.reserve(distinct + 1)) throw std::bad_alloc();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i != 0 && entries[i].address == entries[i - 1].address) continue;
    table_.claim(entries[i].address) = Slot{entries[i].address, entries[i].found};
  }
}

Result<Located> AddressIndex::find(Word address) const {
  const Slot& slot = table_.probe(address);
  if (!slot.used()) return silkmap::parsers::Unexpected(register_not_found(address));
  return slot.found;
}

const Register* AddressIndex::register_at(Word address) const {
  return table_.probe(address).found.reg;
}

const Located* AddressIndex::located_at(Word address) const {
  const Slot& slot = table_.probe(address);
  return slot.used() ? &slot.found : nullptr;
}

void AddressIndex::prefetch(Word address) const {
  // A slot may straddle two cache lines, and the probe often goes on to the next slot.
  // The probe after the last slot goes on at the first one.
  const Slot* slot = table_.home_slot(address);
  __builtin_prefetch(slot);
  __builtin_prefetch(reinterpret_cast<const char*>(table_.slot_after(slot)) + sizeof(Slot) - 1);
}

}  // namespace hexlore
