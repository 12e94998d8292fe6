/*
 * Sign, infinity, NaN and zero are settled first, so the digit extraction gets only positive
 * finite magnitudes. The decimal exponent of the extracted digits then picks the plain or the
 * scientific layout. Both layouts append the same digits, without rounding again, to text that may
 * already hold a minus sign.
 */
#include "description/json/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace silkmap::parsers {

namespace {

// The shortest round-trip digits of a finite, non-zero |value| and the decimal exponent of
// the first one: value = d.ddd × 10^exponent.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

ShortestDigits shortest_digits(double magnitude) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  ShortestDigits result;
  for (char c : text.substr(0, e)) {
    if (c != '.') result.digits.push_back(c);
  }
  // The copy supplies the terminating null that atoi needs; atoi takes either sign, so "e-05"
  // gives -5.
  result.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return result;
}

void append_plain(std::string& out, const ShortestDigits& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out += "0.";
    // For 0.00001 the digits are "1" and the exponent is -5, so four zeros follow the point.
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return;
  }
  const int integer_digits = d.exponent + 1;
  // 1000 has the single digit "1" and exponent 3: four integer digits, hence three zeros of
  // padding before ".0".
  if (count <= integer_digits) {
    out += d.digits;
    out.append(static_cast<std::size_t>(integer_digits - count), '0');
    out += ".0";
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(integer_digits));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(integer_digits));
  }
}

void append_scientific(std::string& out, const ShortestDigits& d) {
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += d.exponent < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(d.exponent));
}

}  // namespace

std::string float_text(double value) {
  std::string out;
  // Unlike a comparison with zero, signbit also catches negative zero, which becomes "-0.0".
  if (std::signbit(value)) out += '-';
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return out + "inf";
  // Leaves out behind, so a NaN with its sign bit set gets no minus.
  if (std::isnan(magnitude)) return "NaN";
  if (magnitude == 0) return out + "0.0";

  const ShortestDigits d = shortest_digits(magnitude);
  if (d.exponent >= -5 && d.exponent < 16) {
    append_plain(out, d);
  } else {
    append_scientific(out, d);
  }
  return out;
}

}  // namespace silkmap::parsers
