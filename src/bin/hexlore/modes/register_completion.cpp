/*
 * Ties an index of register names, fetched anew at each completion, to the separators that end a
 * word.
 */
#include "modes/register_completion.hpp"

#include "decode/input/pair.hpp"

namespace hexlore {

Completer register_completion(std::function<const RegisterNames&()> names) {
  return Completer{
      [names = std::move(names)](std::string_view start) { return names().starting_with(start); },
      kPairSeparators};
}

}  // namespace hexlore
