#include "columns.hpp"

namespace hexlore {

Result<const Register*> find_register_by_addr(std::span<const Peripheral>, Word) {
  return silkmap::parsers::fail("not implemented");
}

}  // namespace hexlore
