// The system's text for an errno, in the one form every error report uses:
// "No such file or directory (os error 2)".
#pragma once

#include <string>

namespace silkmap::parsers {

// "<strerror text> (os error <errno>)"
std::string os_error_text(int error_number);

}  // namespace silkmap::parsers
