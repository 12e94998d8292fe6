// What Tab offers at the console: for the first word, the command words and the register
// names (a line may be a name and a value to decode); after read, watch, diff's and save's
// file, decode and write, the register names; after write's register, its fields, each
// with the "=" that its value follows.
#pragma once

#include <functional>

#include "decode/register_names.hpp"
#include "prompt/completion.hpp"

namespace hexlore::console {

// `names` is asked only when a Tab is pressed, so that a console that never completes never
// builds the index.
Completer console_completion(std::function<const RegisterNames&()> names);

}  // namespace hexlore::console
