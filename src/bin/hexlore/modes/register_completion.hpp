// What Tab offers at the interactive prompt: the names of the description's registers, each
// as RegisterNames::find() takes it ("UART0.CTRL", and "BAUD" where one register alone has
// it), for the first word of a line, which ends where the pieces of a pair do.
#pragma once

#include <functional>

#include "decode/register_names.hpp"
#include "prompt/completion.hpp"

namespace hexlore {

// `names` gives the index of the names; it is asked only when a Tab is pressed, so that a
// session that never completes never builds it.
Completer register_completion(std::function<const RegisterNames&()> names);

}  // namespace hexlore
