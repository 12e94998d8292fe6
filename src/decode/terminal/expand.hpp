// Expansion of terminfo parameterised strings: the stack language of %p, %d, %{n}, %?%t%e%;
// and friends that turns a capability such as "setaf" and its parameters into the bytes
// sent to the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace hexlore {

// A parameter of a parameterised string: a number or a text.
struct TermParam {
  TermParam() = default;
  TermParam(std::int32_t value) : number(value) {}  // NOLINT: numbers are the usual kind
  explicit TermParam(std::string value) : text(std::move(value)) {}

  std::int32_t number = 0;
  std::optional<std::string> text;
};

// The static variables A-Z. They keep their values from one expansion to the next when the
// caller hands the same set to each call; the dynamic variables a-z start at 0 every time.
using TermStaticVars = std::array<std::int32_t, 26>;

// Expands `capability` with `params` (missing parameters count as 0). Malformed input gives
// some output, never a crash: unknown operators are dropped, an empty stack pops 0.
std::string expand(std::string_view capability, std::span<const TermParam> params = {},
                   TermStaticVars* statics = nullptr);

}  // namespace hexlore
