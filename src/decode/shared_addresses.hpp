// The registers that share their address with others: a serial block's modes, or a
// peripheral's registers seen through another peripheral. The lookup by address finds the
// first of them; the fields view names the rest, so that the user can ask for them by name.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

// Every register of the description at `address`, in description order, into `found`
// (cleared first): a walk over the whole description.
void registers_at(std::span<const Peripheral> peripherals, Word address,
                  std::vector<Located>& found);

// `registers` in address order, those at one address in the order they had.
void sort_by_address(std::vector<Located>& registers);

// Every register of the description in address order; those at one address in description
// order.
std::vector<Located> registers_by_address(std::span<const Peripheral> peripherals);

// What registers_at gives for the addresses that more than one register has, without the
// walk; an address only one register has gives an empty list.
class SharedAddresses {
 public:
  explicit SharedAddresses(std::span<const Peripheral> peripherals);

  std::span<const Located> at(Word address) const;

 private:
  struct Run {
    Word address;
    std::size_t first;  // in registers_
    std::size_t count;
  };

  std::vector<Run> runs_;           // by address
  std::vector<Located> registers_;  // the runs' registers, each run in description order
};

// The registers at one address that a decode does not show, found by the walk for the
// first decode and by the index for the rest, so that one decode never builds the index.
class OthersAtAddress {
 public:
  explicit OthersAtAddress(std::span<const Peripheral> peripherals) : peripherals_(peripherals) {}

  // Every register at `shown`'s address but `shown` itself, in description order.
  std::span<const Located> of(const Located& shown);

 private:
  std::span<const Peripheral> peripherals_;
  bool walked_ = false;
  std::vector<Located> walk_;
  std::optional<SharedAddresses> index_;
  std::vector<Located> others_;
};

}  // namespace hexlore
