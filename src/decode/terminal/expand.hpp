// Expansion of terminfo parameterised strings: the stack language of %p, %d, %{n}, %?%t%e%;
// and friends that turns a capability such as "setaf" and its parameters into the bytes
// sent to the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hexlore {

// Expands `capability` with the numbers `params` (missing parameters count as 0). The
// variables a-z and A-Z start at 0 in every expansion. Text operators see the empty text,
// since no parameter is one: %s writes it (padded as asked), %l gives 0. Malformed input
// gives some output, never a crash: unknown operators are dropped, an empty stack pops 0.
std::string expand(std::string_view capability, std::span<const std::int32_t> params = {});

}  // namespace hexlore
