// How the description reader writes a floating-point number inside an error message: the
// shortest digits that read back as the same double, in plain decimal for magnitudes from
// 1e-5 up to 1e16 ("1.5", "1000.0", "0.00001") and in scientific form otherwise ("1e+16",
// "2.5e-300").
#pragma once

#include <string>

namespace silkmap::parsers {

std::string float_text(double value);

}  // namespace silkmap::parsers
