/*
 * Reads or skips strings, numbers and whole values at the cursor, and turns a failure into a
 * message with a position. The reading functions decode into the text arena or a Number, while the
 * skipping ones check shape and store no content. They share `cur_`, which moves past what has
 * been accepted, so each step relies on the previous one leaving it just after its token. Failures
 * go through the `fail_` functions, whose false result must be passed up at once, because a later
 * error would overwrite the recorded one.
 */
#include "description/json/cursor.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "description/json/float_text.hpp"
#include "description/json/quoted_text.hpp"
#include "description/text/position.hpp"

namespace silkmap::parsers::json {

namespace {

// Roughly log10 of a number text, only to tell a number too large for a double from one
// too small for it.
long long decimal_magnitude(std::string_view text) {
  // The text must already have passed the grammar of read_number, which is why bytes are indexed
  // here without a check for the end. `-12.5e3` gives 2 + 3 = 5, and `0.001e-400` gives -2 - 400 =
  // -402.
  std::size_t i = text[0] == '-' ? 1 : 0;
  const bool integer_is_zero = text[i] == '0';
  long long magnitude = 0;
  for (; i < text.size() && is_digit(static_cast<unsigned char>(text[i])); ++i) ++magnitude;
  if (integer_is_zero) magnitude = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    // Zeros after the point lower the magnitude only when the integer part is zero; in `10.001`
    // they say nothing about the size.
    for (; integer_is_zero && i < text.size() && text[i] == '0'; ++i) --magnitude;
    while (i < text.size() && is_digit(static_cast<unsigned char>(text[i]))) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative_exponent = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    // Capped far beyond any double, so that the sum below cannot overflow.
    constexpr std::uint64_t kExponentCap = 1'000'000'000'000;
    // The exponent is the last part of a number, so the rest of the text is its digits. Overflow
    // is not an error here, since the capped value still decides between too large and too small.
    const DigitsReading digits = read_digits(text.substr(i), 10);
    const auto exponent = static_cast<long long>(digits.fault == DigitsFault::Overflow
                                                     ? kExponentCap
                                                     : std::min(digits.value, kExponentCap));
    magnitude += negative_exponent ? -exponent : exponent;
  }
  return magnitude;
}

}  // namespace

// The magnitude of a Negative is stored without its sign, so the sign is put back as text. This
// also prints -9223372036854775808, whose magnitude does not fit a signed 64-bit integer.
std::string Number::text() const {
  switch (kind) {
    case Kind::Unsigned:
      return "integer `" + std::to_string(magnitude) + "`";
    case Kind::Negative:
      return "integer `-" + std::to_string(magnitude) + "`";
    case Kind::Float:
      break;
  }
  return "floating point `" + float_text(real) + "`";
}

// ----- strings ---------------------------------------------------------------------------

bool Cursor::read_string(std::string_view& out) {
  // Start of the content not yet copied. While there is no escape nothing is copied, and the
  // result can view the document itself.
  const char* run = cur_;
  // Write position in the arena, null until the first escape. It doubles as the flag that the text
  // has to be assembled there.
  char* decoded = nullptr;
  bool invalid_utf8 = false;
  const auto append_run = [&](char* to) {
    const auto size = static_cast<std::size_t>(cur_ - run);
    std::memcpy(to, run, size);
    return to + size;
  };
  for (;;) {
    cur_ = find_string_stop<true>(cur_, end_);
    if (cur_ == end_) return fail_here(kEofString);
    const auto c = static_cast<unsigned char>(*cur_);
    if (c == '"') {
      // keep_text relies on this to know whether the bytes already lie at the arena's free end or
      // must be copied there.
      text_in_arena_ = decoded != nullptr;
      if (decoded == nullptr) {
        out = std::string_view(run, static_cast<std::size_t>(cur_ - run));
      } else {
        decoded = append_run(decoded);
        // `text_free_` is not advanced, so the next decoded string overwrites this text unless
        // keep_text claims it first.
        out = std::string_view(text_free_, static_cast<std::size_t>(decoded - text_free_));
      }
      // The quote is consumed before the UTF-8 error is raised, so the reported position includes
      // it.
      ++cur_;
      if (invalid_utf8) return fail_here(kInvalidCodePoint);
      return true;
    }
    if (c == '\\') {
      decoded = append_run(decoded == nullptr ? text_free_ : decoded);
      ++cur_;
      if (!read_escape(decoded)) return false;
      run = cur_;
    } else if (c >= 0x80) {
      // An invalid sequence is reported at the closing quote, after any other error in the
      // string.
      const std::size_t length = utf8_sequence_length(reinterpret_cast<const unsigned char*>(cur_),
                                                      reinterpret_cast<const unsigned char*>(end_));
      if (length == 0) invalid_utf8 = true;
      // An invalid sequence still moves the cursor by one byte, otherwise the loop would stop at
      // the same byte forever. Valid sequences stay in the run and are copied with it.
      cur_ += length == 0 ? 1 : length;
    } else {
      ++cur_;
      return fail_here(kControlCharacter);
    }
  }
}

// After a backslash.
bool Cursor::read_escape(char*& out) {
  if (cur_ == end_) return fail_here(kEofString);
  // The letter is consumed before it is judged, so an invalid escape is reported at that letter.
  // `out` is the caller's write position and moves with each byte written.
  switch (*cur_++) {
    case '"':
      *out++ = '"';
      return true;
    case '\\':
      *out++ = '\\';
      return true;
    case '/':
      *out++ = '/';
      return true;
    case 'b':
      *out++ = '\b';
      return true;
    case 'f':
      *out++ = '\f';
      return true;
    case 'n':
      *out++ = '\n';
      return true;
    case 'r':
      *out++ = '\r';
      return true;
    case 't':
      *out++ = '\t';
      return true;
    case 'u':
      return read_unicode_escape(out);
    default:
      return fail_here(kInvalidEscape);
  }
}

// After `\u`: one code unit, or a surrogate pair as two escapes.
bool Cursor::read_unicode_escape(char*& out) {
  std::uint32_t unit = 0;
  if (!read_hex4(unit)) return false;
  // A low surrogate is valid only as the second half of a pair, so one met first is refused before
  // the test for ordinary code units.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_here(kLoneSurrogate);
  if (unit < 0xD800 || unit > 0xDBFF) {
    out = append_utf8(out, unit);
    return true;
  }
  for (char expected : {'\\', 'u'}) {
    if (cur_ == end_) return fail_here(kEofString);
    if (*cur_++ != expected) return fail_here(kUnexpectedEndOfHexEscape);
  }
  std::uint32_t low = 0;
  if (!read_hex4(low)) return false;
  if (low < 0xDC00 || low > 0xDFFF) return fail_here(kLoneSurrogate);
  out = append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
  return true;
}

bool Cursor::read_hex4(std::uint32_t& out) {
  if (end_ - cur_ < 4) {
    // With fewer than four bytes left the digits are not examined; the error is placed at the end
    // of the document.
    cur_ = end_;
    return fail_here(kEofString);
  }
  const DigitsReading unit = read_digits(std::string_view(cur_, 4), 16);
  // Moving first puts the error after all four bytes, whichever of them is wrong. `out` is set
  // only on success.
  cur_ += 4;
  if (unit.fault != DigitsFault::None) return fail_here(kInvalidEscape);
  out = static_cast<std::uint32_t>(unit.value);
  return true;
}

bool Cursor::skip_string() {
  for (;;) {
    // Bytes of 0x80 and above do not stop this scan, so only quotes, backslashes and control bytes
    // need handling below.
    cur_ = find_string_stop<false>(cur_, end_);
    if (cur_ == end_) return fail_here(kEofString);
    const char c = *cur_;
    if (c == '"') {
      ++cur_;
      return true;
    }
    // A control byte in a skipped string is reported before it.
    if (c != '\\') return fail_here(kControlCharacter);
    ++cur_;
    if (!skip_escape()) return false;
  }
}

bool Cursor::skip_escape() {
  if (cur_ == end_) return fail_here(kEofString);
  switch (*cur_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return true;
    case 'u': {
      std::uint32_t ignored = 0;
      // Only the four hex digits are checked. Surrogates are not paired up here, unlike in
      // read_unicode_escape.
      return read_hex4(ignored);
    }
    default:
      return fail_here(kInvalidEscape);
  }
}

// ----- numbers ---------------------------------------------------------------------------

bool Cursor::read_number(Number& out) {
  // Kept with its sign for to_double, which converts the text again from here. The caller must
  // have seen a `-` or a digit, since the first byte is read without a check for the end.
  const char* start = cur_;
  const bool negative = *cur_ == '-';
  if (negative) ++cur_;
  if (cur_ == end_) return fail_here(kEofValue);
  const auto lead = static_cast<unsigned char>(*cur_++);
  std::uint64_t significand = 0;
  bool is_float = false;
  if (lead == '0') {
    // JSON allows no digit after a leading zero, so `01` fails. At the end of input kEof becomes
    // 255 in the cast, which is not a digit, so a lone `0` passes.
    if (is_digit(static_cast<unsigned char>(peek()))) return fail_peek(kInvalidNumber);
  } else if (is_digit(lead)) {
    significand = lead - '0';
    while (cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_))) {
      // 18446744073709551615 still fits; one more makes this fail. The partial significand is then
      // unused, because the number is converted from its text.
      if (!append_digit(significand, static_cast<unsigned>(*cur_ - '0'), 10)) {
        is_float = true;  // too large for an integer
        skip_digits();
        break;
      }
      ++cur_;
    }
  } else {
    return fail_here(kInvalidNumber);
  }
  if (peek() == '.') {
    ++cur_;
    if (peek() == kEof) return fail_peek(kEofValue);
    if (!is_digit(static_cast<unsigned char>(*cur_))) return fail_peek(kInvalidNumber);
    skip_digits();
    is_float = true;
  }
  if (peek() == 'e' || peek() == 'E') {
    ++cur_;
    if (peek() == '+' || peek() == '-') ++cur_;
    if (cur_ == end_) return fail_here(kEofValue);
    // The byte is consumed even when it is not a digit, so that the error position includes it.
    if (!is_digit(static_cast<unsigned char>(*cur_++))) return fail_here(kInvalidNumber);
    skip_digits();
    is_float = true;
  }

  if (!is_float) {
    if (!negative) {
      out.kind = Number::Kind::Unsigned;
      out.magnitude = significand;
      return true;
    }
    // -0 and integers below the signed 64-bit range are floating-point numbers.
    if (significand != 0 && significand <= (std::uint64_t{1} << 63)) {
      // -9223372036854775808 has magnitude 2^63 and is the last to land here; -9223372036854775809
      // goes on to become a double, and so does -0, whose sign an integer would lose.
      out.kind = Number::Kind::Negative;
      out.magnitude = significand;
      return true;
    }
  }
  out.kind = Number::Kind::Float;
  return to_double(start, out.real);
}

void Cursor::skip_digits() {
  while (cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_))) ++cur_;
}

// The double nearest to the number text [start, cursor). Too large for a double is an
// error; too small is zero.
bool Cursor::to_double(const char* start, double& out) {
  // The grammar is already checked, so being out of range is the only failure left. from_chars
  // then leaves `out` unset and does not say in which direction the number was out of range, which
  // decimal_magnitude settles: `1e400` gives 401 and fails, `1e-400` gives -399 and becomes zero.
  const auto result = std::from_chars(start, cur_, out);
  if (result.ec != std::errc::result_out_of_range) return true;
  if (decimal_magnitude(std::string_view(start, static_cast<std::size_t>(cur_ - start))) > 0) {
    return fail_here(kNumberOutOfRange);
  }
  // The sign survives underflow: `-1e-400` reads as -0.0.
  out = *start == '-' ? -0.0 : 0.0;
  return true;
}

// A number being skipped, at its first digit: checked for shape only, any size.
bool Cursor::skip_number() {
  // skip_value has already consumed any minus sign, so a second one is refused here.
  const int lead = peek();
  if (lead == '0') {
    ++cur_;
    if (is_digit(static_cast<unsigned char>(peek()))) return fail_peek(kInvalidNumber);
  } else if (lead >= '1' && lead <= '9') {
    skip_digits();
  } else {
    if (lead != kEof) ++cur_;
    return fail_here(kInvalidNumber);
  }
  if (peek() == '.') {
    ++cur_;
    if (!is_digit(static_cast<unsigned char>(peek()))) return fail_peek(kInvalidNumber);
    skip_digits();
  }
  if (peek() == 'e' || peek() == 'E') {
    ++cur_;
    if (peek() == '+' || peek() == '-') ++cur_;
    const int digit = peek();
    if (digit != kEof) ++cur_;
    if (!is_digit(static_cast<unsigned char>(digit))) return fail_here(kInvalidNumber);
    skip_digits();
  }
  return true;
}

// ----- whole values ----------------------------------------------------------------------

// Open brackets are kept on an explicit stack, so the depth is bounded by memory only; when
// that runs out, the error says so.
bool Cursor::skip_value() {
  // The stack is a member, so brackets left by an earlier skip that failed must be dropped first.
  brackets_.clear();
  char enclosing = 0;  // the bracket whose next element is read, if any
  for (;;) {
    const int c = peek_token();
    char opened = 0;
    switch (c) {
      case kEof:
        return fail_peek(kEofValue);
      case 'n':
        ++cur_;
        if (!expect_rest("ull")) return false;
        break;
      case 't':
        ++cur_;
        if (!expect_rest("rue")) return false;
        break;
      case 'f':
        ++cur_;
        if (!expect_rest("alse")) return false;
        break;
      case '-':
        ++cur_;
        if (!skip_number()) return false;
        break;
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
        if (!skip_number()) return false;
        break;
      case '"':
        ++cur_;
        if (!skip_string()) return false;
        break;
      case '[':
      case '{':
        // The innermost bracket lives in `enclosing` and only the outer ones on the stack, so a
        // flat array or object never pushes. A failed push means that memory ran out.
        if (enclosing != 0 && !brackets_.push_back(enclosing)) return fail_out_of_memory();
        enclosing = 0;
        opened = static_cast<char>(c);
        ++cur_;
        break;
      default:
        return fail_peek(kExpectedValue);
    }

    char frame = 0;
    bool after_element = true;
    if (opened != 0) {
      frame = opened;
      // Right after an opening bracket a closing one is allowed but a comma is not; `[,` therefore
      // falls through and fails as a missing value.
      after_element = false;
    } else if (enclosing != 0) {
      frame = enclosing;
    } else if (!brackets_.empty()) {
      frame = brackets_.back();
      brackets_.pop_back();
    } else {
      // A scalar with no bracket around it was the whole value.
      return true;
    }

    // Close brackets until one of them goes on with a comma (or with its first element).
    for (;;) {
      const int next = peek_token();
      if (next == ',' && after_element) {
        ++cur_;
        break;
      }
      if ((next == ']' && frame == '[') || (next == '}' && frame == '{')) {
        ++cur_;
        if (brackets_.empty()) return true;
        // The closed container is itself an element of the one around it, so the loop looks for a
        // comma or bracket again. In `[[1],2]` the first `]` brings back the outer `[`, and the
        // comma then leads on to 2.
        frame = brackets_.back();
        brackets_.pop_back();
        after_element = true;
        continue;
      }
      if (next == kEof) return fail_peek(frame == '[' ? kEofList : kEofObject);
      if (after_element) {
        return fail_peek(frame == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd);
      }
      // The bracket was just opened and something other than its end follows: its first element,
      // or first key.
      break;
    }

    if (frame == '{') {
      const int next = peek_token();
      if (next != '"') return fail_peek(next == kEof ? kEofObject : kKeyMustBeString);
      ++cur_;
      // The key and colon are passed here, so the next round of the outer loop starts at the
      // member's value. After a comma this step also refuses `}`, as a key is required.
      if (!skip_string() || !read_colon()) return false;
    }
    enclosing = frame;
  }
}

// ----- errors ----------------------------------------------------------------------------

bool Cursor::fail_peek(std::string_view message) {
  const auto offset = static_cast<std::size_t>(cur_ - document_.data());
  // The extra byte takes in the one that does not fit: at offset 4 of a 10-byte document 5 is
  // recorded. At the end there is no such byte, so the offset stays 10.
  return fail_at(std::min(offset + 1, document_.size()), std::string(message));
}

bool Cursor::fail_here(std::string message) {
  return fail_at(static_cast<std::size_t>(cur_ - document_.data()), std::move(message));
}

bool Cursor::fail_here(std::string_view message) {
  return fail_here(std::string(message));
}

bool Cursor::fail_out_of_memory() {
  // No message or offset is stored; error_text tests this flag before it looks at them.
  out_of_memory_ = true;
  return false;
}

bool Cursor::fail_at(std::size_t offset, std::string message) {
  // Replaces whatever was recorded before. The first error is the one reported only because
  // callers stop at the first false.
  error_message_ = std::move(message);
  error_offset_ = offset;
  return false;
}

bool Cursor::fail_invalid_type(const std::string& expected) {
  std::string met;
  // White space is not skipped here, so the cursor must already be at the first byte of the value.
  switch (peek()) {
    case 'n':
      ++cur_;
      if (!expect_rest("ull")) return false;
      // Null returns directly because the message names it alone, without a kind and a value as
      // for booleans or numbers.
      return fail_here("invalid type: null, expected " + expected);
    case 't':
      ++cur_;
      if (!expect_rest("rue")) return false;
      met = "boolean `true`";
      break;
    case 'f':
      ++cur_;
      if (!expect_rest("alse")) return false;
      met = "boolean `false`";
      break;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      Number number;
      // A malformed or out-of-range number has recorded its own error by now, which must not be
      // replaced by a type error.
      if (!read_number(number)) return false;
      met = number.text();
      break;
    }
    case '"': {
      ++cur_;
      std::string_view text;
      if (!read_string(text)) return false;
      met = "string " + quoted_text(text);
      break;
    }
    case '[':
      // A sequence or map is named from its bracket alone. The cursor stays before the bracket, so
      // the position does not include it and the contents are not checked.
      met = "sequence";
      break;
    case '{':
      met = "map";
      break;
    default:
      return fail_peek(kExpectedValue);
  }
  return fail_here("invalid type: " + met + ", expected " + expected);
}

std::string Cursor::error_text() const {
  if (out_of_memory_) return os_error_text(ENOMEM);
  return error_message_ + position_text(document_, error_offset_, ColumnCount::BytesBefore);
}

}  // namespace silkmap::parsers::json
