#include "json_reader.hpp"

namespace silkmap::parsers {

template <class W>
Result<Hwio<W>> parse_json(std::string_view) {
  return fail("not implemented");
}

template Result<Hwio<std::uint64_t>> parse_json(std::string_view);

}  // namespace silkmap::parsers
