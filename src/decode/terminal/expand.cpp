/*
 * Runs a capability string as a small program, from left to right in one pass. Ordinary characters
 * are copied to the output, and each '%' hands the next character to run_operator, which works on
 * a stack of numbers, the parameters and the variables. Conditionals are not parsed beforehand: %t
 * and %e just move the cursor past the branch not taken. An Expander serves one run, as its
 * cursor, parameters and output are used up by it.
 */
#include "decode/terminal/expand.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "description/text/digits.hpp"
#include "description/text/hex_digit.hpp"

namespace hexlore {
namespace {

// %p takes a single digit from 1 to 9, so parameters past the ninth could not be named and are
// ignored.
constexpr std::size_t kParamCount = 9;
constexpr std::size_t kStackDepth = 32;
// Widths and precisions beyond this are clamped, so that a hostile entry cannot make one
// expansion allocate gigabytes.
constexpr int kMaxFieldWidth = 1024;

// A fixed-depth stack: pushes past its depth are dropped, pops from it when empty give 0,
// as terminal libraries have always done.
class Stack {
 public:
  void push_number(std::int32_t number) {
    if (size_ < values_.size()) values_[size_++] = number;
  }
  std::int32_t pop_number() { return size_ == 0 ? 0 : values_[--size_]; }

 private:
  std::array<std::int32_t, kStackDepth> values_{};
  std::size_t size_ = 0;
};

// Arithmetic is done in 64 bits and wrapped back to 32, which keeps it free of overflow.
std::int32_t wrap(std::int64_t value) {
  // The conversion keeps the low 32 bits: 2147483647 + 1 becomes -2147483648.
  return static_cast<std::int32_t>(value);
}

// `a` is the operand pushed first. Comparisons and logical operators give 1 or 0.
std::int32_t apply_binary(char op, std::int32_t a, std::int32_t b) {
  const std::int64_t x = a;
  const std::int64_t y = b;
  switch (op) {
    case '+':
      return wrap(x + y);
    case '-':
      return wrap(x - y);
    case '*':
      return wrap(x * y);
    case '/':
      // In 64 bits even -2147483648 / -1 has a result, 2147483648, which wraps back to
      // -2147483648.
      return y == 0 ? 0 : wrap(x / y);
    case 'm':
      return y == 0 ? 0 : wrap(x % y);
    case '&':
      return a & b;
    case '|':
      return a | b;
    case '^':
      return a ^ b;
    case '=':
      return a == b;
    case '>':
      return a > b;
    case '<':
      return a < b;
    case 'A':
      return a != 0 && b != 0;
    case 'O':
      return a != 0 || b != 0;
    default:
      return 0;
  }
}

// Has to list the same characters as the cases of apply_binary; one without a case there would
// give 0.
bool is_binary_operator(char c) {
  return std::string_view("+-*/m&|^=><AO").find(c) != std::string_view::npos;
}

struct Format {
  bool left = false;   // '-'
  bool plus = false;   // '+'
  bool space = false;  // ' '
  bool alt = false;    // '#'
  bool zero = false;   // '0'
  int width = 0;
  // 0 cannot stand for "none", because an explicit precision of 0 prints no digit at all for the
  // value 0.
  int precision = -1;  // none
  char conversion = 'd';
};

void append_spaces(std::string& out, int count) {
  if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

// Follows printf: padding, sign or base prefix, zeros, digits. With width 5 and precision 3, -7
// has one digit, two zeros and a sign, so one space goes in front: " -007".
void append_number(std::string& out, const Format& format, std::int32_t value) {
  const unsigned base = format.conversion == 'o' ? 8 : (format.conversion == 'd' ? 10 : 16);
  const char* digit_set = format.conversion == 'X' ? silkmap::parsers::kUpperHexDigits
                                                   : silkmap::parsers::kLowerHexDigits;
  const bool negative = format.conversion == 'd' && value < 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  // Negating the unsigned value also works for -2147483648, whose magnitude does not fit in an
  // int32_t.
  if (negative) magnitude = 0u - magnitude;

  // The longest case, 32 bits in octal, needs 11 digits.
  std::array<char, 16> digits{};  // least significant first
  int digit_count = 0;
  // The value 0 yields no digits here; its "0" comes from the minimum digit count below.
  for (std::uint32_t rest = magnitude; rest != 0; rest /= base) {
    digits[static_cast<std::size_t>(digit_count++)] = digit_set[rest % base];
  }

  const int min_digits = format.precision >= 0 ? format.precision : 1;
  int zeros = std::max(0, min_digits - digit_count);
  // '#' asks for a leading 0 in octal, added only when the precision has not already given one: 8
  // becomes "010", and 0 stays "0".
  if (format.alt && format.conversion == 'o' && zeros == 0) zeros = 1;

  std::string_view prefix;
  if (format.conversion == 'd') {
    if (negative)
      prefix = "-";
    else if (format.plus)
      prefix = "+";
    else if (format.space)
      prefix = " ";
  } else if (format.alt && magnitude != 0 && base == 16) {
    prefix = format.conversion == 'X' ? "0X" : "0x";
  }

  const int body = static_cast<int>(prefix.size()) + zeros + digit_count;
  const int padding = std::max(0, format.width - body);
  // As in printf, '-' and an explicit precision both switch the '0' flag off.
  const bool pad_with_zeros = format.zero && !format.left && format.precision < 0;
  if (!format.left && !pad_with_zeros) append_spaces(out, padding);
  out += prefix;
  // The padding joins the zeros after the sign: -42 in width 5 is "-0042", not "00-42".
  if (pad_with_zeros) zeros += padding;
  out.append(static_cast<std::size_t>(zeros), '0');
  for (int i = digit_count - 1; i >= 0; --i) out += digits[static_cast<std::size_t>(i)];
  if (format.left) append_spaces(out, padding);
}

bool is_number_conversion(char c) {
  return c == 'd' || c == 'o' || c == 'x' || c == 'X';
}

class Expander {
 public:
  // The parameters are copied because %i changes them; those not given stay 0.
  Expander(std::string_view capability, std::span<const std::int32_t> params) : cap_(capability) {
    const std::size_t count = std::min(params.size(), kParamCount);
    std::copy_n(params.begin(), count, params_.begin());
  }

  std::string run() {
    out_.reserve(cap_.size());
    while (pos_ < cap_.size()) {
      const char c = cap_[pos_++];
      if (c == '%') {
        run_operator();
      } else {
        out_ += c;
      }
    }
    return std::move(out_);
  }

 private:
  bool at_end() const { return pos_ >= cap_.size(); }
  // The '\0' at the end matches no operator, flag or name, so callers that advance only after a
  // match never move past the end.
  char peek() const { return at_end() ? '\0' : cap_[pos_]; }
  char next() { return at_end() ? '\0' : cap_[pos_++]; }

  void run_operator() {
    if (at_end()) return;
    const char op = next();
    switch (op) {
      case '%':
        out_ += '%';
        return;
      case 'c':
        // Only the low byte is written: 321 gives 'A' (65).
        out_ += static_cast<char>(stack_.pop_number());
        return;
      case 's':
        stack_.pop_number();  // not a text: the empty one
        return;
      case 'd':
      case 'o':
      case 'x':
      case 'X': {
        Format format;
        format.conversion = op;
        append_number(out_, format, stack_.pop_number());
        return;
      }
      case ':':
      case '#':
      case ' ':
      case '.':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        // Steps back so that run_printf sees this character as the first of its format.
        --pos_;
        run_printf();
        return;
      case 'p':
        push_param();
        return;
      case 'P':
        set_variable();
        return;
      case 'g':
        get_variable();
        return;
      case '\'':
        push_char_constant();
        return;
      case '{':
        push_integer_constant();
        return;
      case 'l':
        stack_.pop_number();
        stack_.push_number(0);  // the length of the empty text
        return;
      case '!':
        stack_.push_number(stack_.pop_number() == 0);
        return;
      case '~':
        stack_.push_number(~stack_.pop_number());
        return;
      case 'i':
        increment_first_two();
        return;
      case '?':
      case ';':
        return;
      // The condition is whatever number is on top of the stack. In "%?%p1%{8}%<%t3%p1%d%e9%;" a
      // parameter of 3 leaves 1, so "33" is written and %e jumps past %;. A parameter of 9 leaves
      // 0, so the cursor jumps past %e and "9" is written.
      case 't':
        if (stack_.pop_number() == 0) skip_branch(/*stop_at_else=*/true);
        return;
      // Reached in running text only after a branch was taken, so everything up to the closing %;
      // is skipped.
      case 'e':
        skip_branch(/*stop_at_else=*/false);
        return;
      default:
        if (is_binary_operator(op)) {
          // The second operand was pushed last and comes off first: "%{5}%{3}%-" gives 2.
          const std::int32_t b = stack_.pop_number();
          const std::int32_t a = stack_.pop_number();
          stack_.push_number(apply_binary(op, a, b));
        }
        return;  // anything else is not an operator and is dropped
    }
  }

  // %[[:]flags][width[.precision]][doxXs]. Without the ':' only '#' and ' ' can be flags,
  // since "%-" and "%+" are the arithmetic operators.
  void run_printf() {
    Format format;
    bool all_flags = false;
    if (peek() == ':') {
      all_flags = true;
      ++pos_;
    }
    // '0' counts as a flag only before the width starts: "%02d" is the zero flag and width 2, and
    // writes 7 as "07".
    for (;; ++pos_) {
      const char c = peek();
      if (c == '#')
        format.alt = true;
      else if (c == ' ')
        format.space = true;
      else if (c == '0')
        format.zero = true;
      else if (all_flags && c == '-')
        format.left = true;
      else if (all_flags && c == '+')
        format.plus = true;
      else
        break;
    }
    format.width = read_count();
    if (peek() == '.') {
      ++pos_;
      // A '.' without digits means precision 0, not the default.
      format.precision = read_count();
    }
    // A character that is no conversion stays at the cursor and run copies it as text, with the
    // stack untouched: "%5q" writes "q".
    const char conversion = peek();
    if (conversion == 's') {
      ++pos_;
      stack_.pop_number();
      append_spaces(out_, format.width);  // the empty text, padded
    } else if (is_number_conversion(conversion)) {
      ++pos_;
      format.conversion = conversion;
      append_number(out_, format, stack_.pop_number());
    }
    // Without a conversion the format is malformed and writes nothing.
  }

  // The decimal digits at the cursor, consumed; none reads as 0.
  silkmap::parsers::DigitsReading take_decimal() {
    const std::string_view rest = cap_.substr(pos_);
    const std::size_t count = silkmap::parsers::leading_digit_count(rest, 10);
    pos_ += count;
    return silkmap::parsers::read_digits(rest.substr(0, count), 10,
                                         silkmap::parsers::OnOverflow::Wrap);
  }

  int read_count() {
    const silkmap::parsers::DigitsReading count = take_decimal();
    constexpr auto kMax = static_cast<std::uint64_t>(kMaxFieldWidth);
    // A wrapped value could look small, so an overflow is told by the fault and clamped as well.
    if (count.fault == silkmap::parsers::DigitsFault::Overflow) return kMaxFieldWidth;
    return static_cast<int>(std::min(count.value, kMax));
  }

  void push_param() {
    const char c = peek();
    // Without a valid digit nothing is pushed, and the character is later copied as text.
    if (c < '1' || c > '9') return;
    ++pos_;
    stack_.push_number(params_[static_cast<std::size_t>(c - '1')]);
  }

  std::int32_t* variable(char name) {
    if (name >= 'a' && name <= 'z') return &variables_[static_cast<std::size_t>(name - 'a')];
    if (name >= 'A' && name <= 'Z') return &variables_[26 + static_cast<std::size_t>(name - 'A')];
    return nullptr;
  }

  void set_variable() {
    std::int32_t* slot = variable(peek());
    if (slot == nullptr) return;
    ++pos_;
    *slot = stack_.pop_number();
  }

  void get_variable() {
    const std::int32_t* slot = variable(peek());
    if (slot == nullptr) return;
    ++pos_;
    stack_.push_number(*slot);
  }

  // %'c': the character's code; a missing closing quote is forgiven.
  void push_char_constant() {
    if (at_end()) return;
    stack_.push_number(static_cast<unsigned char>(next()));
    if (peek() == '\'') ++pos_;
  }

  // %{nn}: decimal digits, wrapping like the rest of the arithmetic.
  void push_integer_constant() {
    const auto value = static_cast<std::uint32_t>(take_decimal().value);
    if (peek() == '}') ++pos_;
    stack_.push_number(static_cast<std::int32_t>(value));
  }

  // Turns positions counted from 0 into positions counted from 1, for the %p operators that come
  // after it.
  void increment_first_two() {
    for (std::size_t i = 0; i < 2; ++i) {
      params_[i] = wrap(std::int64_t{params_[i]} + 1);
    }
  }

  // Skips to just after the %e (when `stop_at_else`) or the %; that closes the current
  // conditional, stepping over nested ones.
  void skip_branch(bool stop_at_else) {
    // Counts the conditionals opened since the skip began, so that the %e or %; of an inner one
    // does not end it. Operators are read as pairs, which keeps the 'e' of "%%e" from passing for
    // an else. If no end is found, the cursor stops at the end of the text and the expansion is
    // over.
    int depth = 0;
    while (!at_end()) {
      if (next() != '%' || at_end()) continue;
      const char c = next();
      if (c == '?') {
        ++depth;
      } else if (c == ';') {
        if (depth == 0) return;
        --depth;
      } else if (c == 'e' && stop_at_else && depth == 0) {
        return;
      } else if (c == '\'') {
        if (!at_end()) ++pos_;  // the quoted character may be '%'
        if (peek() == '\'') ++pos_;
      }
    }
  }

  std::string_view cap_;
  std::size_t pos_ = 0;
  std::string out_;
  Stack stack_;
  std::array<std::int32_t, kParamCount> params_{};
  std::array<std::int32_t, 52> variables_{};  // a-z, then A-Z
};

}  // namespace

std::string expand(std::string_view capability, std::span<const std::int32_t> params) {
  return Expander(capability, params).run();
}

}  // namespace hexlore
