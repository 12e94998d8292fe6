// Where an access of a trace lands: the register that holds every byte it touched, and the
// first of those bytes; or why none does: no register holds its first byte, or its bytes run
// on past the end of the register that holds the first. An access of the register's address
// with no size of its own (regmap's) takes the register's bytes.
#pragma once

#include <cstdint>
#include <span>

#include "decode/address_lookup.hpp"

namespace hexlore {

enum class Landing : std::uint8_t { InRegister, NoRegister, AcrossRegisters };

struct Place {
  Landing landing = Landing::NoRegister;
  Located found;             // of an access in a register
  std::uint32_t offset = 0;  // bytes from the register's address to the access's
  std::uint32_t size = 0;    // the bytes accessed
};

class AccessPlaces {
 public:
  explicit AccessPlaces(std::span<const Peripheral> peripherals) : index_(peripherals) {}

  // `size`: in bytes, 0 for the register's own.
  Place place(Word address, std::uint32_t size) const;

 private:
  // The register that holds the byte at `address`, and how far into it that byte lies.
  const Located* holder(Word address, std::uint32_t& offset) const;

  AddressIndex index_;
};

}  // namespace hexlore
