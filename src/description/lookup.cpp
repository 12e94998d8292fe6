#include "description/lookup.hpp"

#include <re2/re2.h>

#include <cstdint>
#include <utility>

#include "description/diagnostics/pattern_error.hpp"

namespace silkmap::parsers {

namespace {

re2::StringPiece piece(std::string_view text) { return re2::StringPiece(text.data(), text.size()); }

}  // namespace

template <class W>
Result<std::vector<NamedRegister<W>>> find_registers_named(const Hwio<W>& hwio,
                                                           std::string_view pattern) {
  const RE2 expression(piece(pattern), quiet_options());
  if (!expression.ok()) return Unexpected(pattern_error(expression, pattern));

  std::vector<NamedRegister<W>> found;
  for (const Peripheral<W>& peripheral : hwio.peripherals) {
    for (const Register<W>& reg : peripheral.registers) {
      // Match itself, not PartialMatch: nothing is captured, so the argument handling
      // around it is only a cost paid once per register.
      if (expression.Match(piece(reg.name), 0, reg.name.size(), RE2::UNANCHORED, nullptr, 0)) {
        found.push_back({&peripheral, &reg});
      }
    }
  }
  return found;
}

template <class W>
Result<RegisterRefs<W>> Hwio<W>::find_register_by_name(std::string_view pattern) const {
  Result<std::vector<NamedRegister<W>>> named = find_registers_named(*this, pattern);
  if (!named) return Unexpected(std::move(named).error());
  RegisterRefs<W> found;
  found.reserve(named->size());
  for (const NamedRegister<W>& match : *named) found.emplace_back(*match.reg);
  return found;
}

template Result<std::vector<NamedRegister<std::uint64_t>>> find_registers_named(
    const Hwio<std::uint64_t>&, std::string_view);
template Result<RegisterRefs<std::uint64_t>> Hwio<std::uint64_t>::find_register_by_name(
    std::string_view) const;

}  // namespace silkmap::parsers
