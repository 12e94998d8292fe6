/*
 * Turns an access kind into a string literal, so the returned view never dangles.
 */
#include "description/access_name.hpp"

namespace silkmap::parsers {

std::string_view access_name(Access access) {
  switch (access) {
    case Access::Unstated:
      break;
    case Access::ReadOnly:
      return "read-only";
    case Access::WriteOnly:
      return "write-only";
    case Access::ReadWrite:
      return "read-write";
    case Access::WriteOnce:
      return "writeOnce";
    case Access::ReadWriteOnce:
      return "read-writeOnce";
  }
  // Reached by Unstated, and by a value that is no enumerator.
  return {};
}

}  // namespace silkmap::parsers
