// The lines of a capture copied from a debugger's terminal that are not its output: its
// prompt and the command typed after it.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

namespace hexlore {

// When `line` is `prompt`, any spaces, then one of `commands` as a word of its own (followed
// by nothing, a space or a "/"), what follows the command's word; a prompt alone gives an
// empty text. nullopt otherwise.
std::optional<std::string_view> prompted_command(std::string_view line, std::string_view prompt,
                                                 std::initializer_list<std::string_view> commands);

}  // namespace hexlore
