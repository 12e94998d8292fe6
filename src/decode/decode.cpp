#include "decode.hpp"

namespace hexlore {

Result<void> decode_one(std::span<const Peripheral> peripherals, Word address, Word,
                        std::optional<std::uint64_t>) {
  Result<const Register*> reg = find_register_by_addr(peripherals, address);
  if (!reg) return silkmap::parsers::Unexpected(std::move(reg).error());
  return {};
}

}  // namespace hexlore
