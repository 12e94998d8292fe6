// Lines of address/value pairs as parse reads them: register values, not bytes.
#pragma once

#include <memory>

#include "decode/input/dump_form.hpp"

namespace hexlore {

std::unique_ptr<FormReader> pairs_reader();

}  // namespace hexlore
