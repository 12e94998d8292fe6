#include "description/lookup.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "description/diagnostics/pattern_error.hpp"

namespace silkmap::parsers {

namespace {

re2::StringPiece piece(std::string_view text) {
  return re2::StringPiece(text.data(), text.size());
}

// Most patterns are a plain name or part of one, which the engine finds where the bytes
// occur: printable ASCII without the engine's operators. Such a pattern is searched for
// directly, without compiling it, at a fraction of the engine's cost per name. Longer ones
// are left to the engine, which may refuse them as too large.
bool is_plain_text(std::string_view pattern) {
  constexpr std::string_view kOperators = "\\.+*?()|[]{}^$";
  constexpr std::size_t kLongest = 256;
  return pattern.size() <= kLongest && std::all_of(pattern.begin(), pattern.end(), [&](char c) {
           return c >= ' ' && c <= '~' && kOperators.find(c) == std::string_view::npos;
         });
}

template <class Matches>
std::vector<NamedRegister> registers_where(const Hwio& hwio, const Matches& matches) {
  std::vector<NamedRegister> found;
  for (const Peripheral& peripheral : hwio.peripherals) {
    for (const Register& reg : peripheral.registers) {
      if (matches(reg.name)) found.push_back({&peripheral, &reg});
    }
  }
  return found;
}

}  // namespace

Result<std::vector<NamedRegister>> find_registers_named(const Hwio& hwio,
                                                        std::string_view pattern) {
  if (is_plain_text(pattern)) {
    return registers_where(hwio, [pattern](std::string_view name) {
      return name.find(pattern) != std::string_view::npos;
    });
  }
  const RE2 expression(piece(pattern), quiet_options());
  if (!expression.ok()) return Unexpected(pattern_error(expression, pattern));
  // Match itself, not PartialMatch: nothing is captured, so the argument handling around it
  // is only a cost paid once per register.
  return registers_where(hwio, [&expression](std::string_view name) {
    return expression.Match(piece(name), 0, name.size(), RE2::UNANCHORED, nullptr, 0);
  });
}

}  // namespace silkmap::parsers
