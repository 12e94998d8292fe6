/*
 * Finds which registers lie at the same address, either by walking the whole description or
 * through an index of the shared addresses. The index sorts the registers by address and keeps the
 * runs of two or more, so a lookup is a binary search. OthersAtAddress walks for its first request
 * and builds the index at the second, so a single request costs no sort.
 */
#include "decode/shared_addresses.hpp"

#include <algorithm>

namespace hexlore {

void registers_at(std::span<const Peripheral> peripherals, Word address,
                  std::vector<Located>& found) {
  found.clear();
  for (const Peripheral& peripheral : peripherals) {
    for (const Register& reg : peripheral.registers) {
      if (reg.addr == address) found.push_back({&peripheral, &reg});
    }
  }
}

void sort_by_address(std::vector<Located>& registers) {
  // Stable, so registers of one address stay in the order they came in.
  std::stable_sort(registers.begin(), registers.end(),
                   [](const Located& a, const Located& b) { return a.reg->addr < b.reg->addr; });
}

std::vector<Located> registers_by_address(std::span<const Peripheral> peripherals) {
  std::vector<Located> all;
  for (const Peripheral& peripheral : peripherals) {
    for (const Register& reg : peripheral.registers) all.push_back({&peripheral, &reg});
  }
  sort_by_address(all);
  return all;
}

SharedAddresses::SharedAddresses(std::span<const Peripheral> peripherals) {
  const std::vector<Located> all = registers_by_address(peripherals);
  for (std::size_t start = 0, end = 0; start < all.size(); start = end) {
    const Word address = all[start].reg->addr;
    end = start + 1;
    while (end < all.size() && all[end].reg->addr == address) ++end;
    if (end - start < 2) continue;
    // Addresses 0x10, 0x20, 0x20, 0x30 give the single run {0x20, 0, 2}.
    runs_.push_back({address, registers_.size(), end - start});
    registers_.insert(registers_.end(), all.begin() + static_cast<std::ptrdiff_t>(start),
                      all.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

std::span<const Located> SharedAddresses::at(Word address) const {
  const auto run = std::lower_bound(runs_.begin(), runs_.end(), address,
                                    [](const Run& r, Word a) { return r.address < a; });
  // An address that one register alone has gives nothing either.
  if (run == runs_.end() || run->address != address) return {};
  return std::span(registers_).subspan(run->first, run->count);
}

std::span<const Located> OthersAtAddress::of(const Located& shown) {
  std::span<const Located> all;
  if (!walked_) {
    walked_ = true;
    registers_at(peripherals_, shown.reg->addr, walk_);
    all = walk_;
  } else {
    if (!index_) index_.emplace(peripherals_);
    all = index_->at(shown.reg->addr);
  }
  others_.clear();
  for (const Located& each : all) {
    // Compared by pointer, so `shown` must point into the same peripherals or it would be listed
    // beside itself.
    if (each.peripheral != shown.peripheral || each.reg != shown.reg) others_.push_back(each);
  }
  return others_;
}

}  // namespace hexlore
