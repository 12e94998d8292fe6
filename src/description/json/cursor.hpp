// The lexical layer of the description reader: a cursor over the bytes of one strict JSON
// document with one byte of look-ahead. It reads strings (decoded into a text arena),
// numbers and literals, skips whole values of any depth, and records the first error with
// the position that the messages report.
//
// Positions: an error found while looking at a byte that does not fit includes that byte
// (fail_peek); one found after reading something ends at the last byte consumed
// (fail_here). Line and column are worked out from the byte offset only when the error is
// reported.
//
// Every step returns false after recording an error; the caller then stops reading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "description/json/bytes.hpp"
#include "description/memory/flat_array.hpp"
#include "description/text/digits.hpp"

namespace silkmap::parsers::json {

constexpr int kEof = -1;

// Messages of malformed JSON.
constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
constexpr std::string_view kExpectedIdent = "expected ident";
constexpr std::string_view kKeyMustBeString = "key must be a string";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";

// A JSON number as read, before a field decides whether it accepts it. An integer that fits
// 64 bits unsigned, or 64 bits signed when negative, is an integer; anything else is the
// nearest double.
struct Number {
  enum class Kind { Unsigned, Negative, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t magnitude = 0;  // Unsigned: the value; Negative: minus the value
  double real = 0;              // Float

  // As a message names it: "integer `-5`", "floating point `1.5`".
  std::string text() const;
};

class Cursor {
 public:
  // Decoded strings are written to the arena [text, text_end), which must hold at least as
  // many bytes as the document.
  Cursor(std::string_view document, char* text, char* text_end)
      : document_(document),
        cur_(document.data()),
        end_(document.data() + document.size()),
        text_free_(text),
        text_end_(text_end) {}

  // ----- position ----------------------------------------------------------------------

  const char* here() const { return cur_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - cur_); }
  void advance(std::size_t bytes = 1) { cur_ += bytes; }

  int peek() const { return cur_ < end_ ? static_cast<unsigned char>(*cur_) : kEof; }

  // Skips white space and returns the next byte without consuming it.
  int peek_token() {
    while (cur_ < end_) {
      const auto c = static_cast<unsigned char>(*cur_);
      if (!is_whitespace(c)) return c;
      ++cur_;
    }
    return kEof;
  }

  // ----- tokens ------------------------------------------------------------------------

  // The rest of `null`, `true` or `false` after its first letter.
  template <std::size_t N>
  bool expect_rest(const char (&rest)[N]) {
    constexpr std::size_t size = N - 1;
    // One comparison of a word when the literal is whole; the byte loop below says where a
    // misspelt one goes wrong.
    if (left() >= size && std::memcmp(cur_, rest, size) == 0) {
      cur_ += size;
      return true;
    }
    for (std::size_t i = 0; i < size; ++i) {
      if (cur_ == end_) return fail_here(kEofValue);
      if (*cur_++ != rest[i]) return fail_here(kExpectedIdent);
    }
    return true;
  }

  // Passes over `bytes` when the input continues with exactly them; consumes nothing
  // otherwise. The length is known at compile time, so the comparison is a few word loads.
  template <std::size_t N>
  bool skip_bytes(const std::array<char, N>& bytes) {
    if (left() < N || std::memcmp(cur_, bytes.data(), N) != 0) return false;
    cur_ += N;
    return true;
  }

  // The colon after an object key, with white space before it.
  bool read_colon() {
    const int c = peek_token();
    if (c == ':') {
      ++cur_;
      return true;
    }
    return fail_peek(c == kEof ? kEofObject : kExpectedColon);
  }

  // ----- strings: all after the opening quote ------------------------------------------

  // Reads a string, decoding escapes and checking UTF-8. `out` views the text: in the
  // document when it had no escape, otherwise at the arena's free end, where keep_text
  // keeps it.
  bool read_string(std::string_view& out);

  // Reads a string and keeps its text in the arena for good.
  bool read_kept_string(std::string_view& out) {
    if (read_plain_text(out)) return true;
    std::string_view text;
    if (!read_string(text)) return false;
    out = keep_text(text);
    return true;
  }

  // Passes over a string: escapes are checked for shape, the content is not checked for
  // UTF-8.
  bool skip_string();

  // ----- numbers: at the '-' or first digit --------------------------------------------

  bool read_number(Number& out);

  // Reads a number that is a plain unsigned integer fitting T, or consumes nothing and
  // returns false (the general read_number then reports what it is).
  template <class T>
  bool read_plain_unsigned(T& out);

  // ----- whole values ------------------------------------------------------------------

  // Checks and passes over one JSON value of any depth without storing it.
  bool skip_value();

  // ----- errors ------------------------------------------------------------------------

  [[gnu::cold]] bool fail_peek(std::string_view message);
  [[gnu::cold]] bool fail_here(std::string message);
  [[gnu::cold]] bool fail_here(std::string_view message);
  // A value of the wrong kind where `expected` was wanted ("invalid type: F, expected X").
  // The value is read first, so that malformed JSON inside it is reported instead.
  [[gnu::cold]] bool fail_invalid_type(const std::string& expected);
  [[gnu::cold]] bool fail_out_of_memory();

  // The first error: its message and " at line L column C".
  std::string error_text() const;

 private:
  bool read_plain_text(std::string_view& out);
  std::string_view keep_text(std::string_view text);
  template <class T>
  bool read_plain_unsigned_by_words(T& out);

  bool read_escape(char*& out);
  bool read_unicode_escape(char*& out);
  bool read_hex4(std::uint32_t& out);
  bool skip_escape();
  bool skip_number();
  void skip_digits();
  bool to_double(const char* start, double& out);
  bool fail_at(std::size_t offset, std::string message);

  std::string_view document_;
  const char* cur_;
  const char* end_;
  char* text_free_;  // free end of the text arena
  char* text_end_;
  bool text_in_arena_ = false;  // where the last string read was decoded to
  FlatArray<char> brackets_;    // open brackets of the value being skipped, outermost first
  std::string error_message_;
  std::size_t error_offset_ = 0;
  bool out_of_memory_ = false;
};

// The common case of a text: printable ASCII without escapes, scanned and copied into the
// arena sixteen or eight bytes at a time (bytes past the closing quote are copied too, and
// overwritten by the next text). False, with nothing consumed or kept, for anything else.
inline bool Cursor::read_plain_text(std::string_view& out) {
  if constexpr (!kWordsAreLittleEndian) return false;
  const char* p = cur_;
  char* to = text_free_;
#if defined(__SSE2__)
  while (end_ - p >= kBlockSize && text_end_ - to >= kBlockSize) {
    const Block block = load_block(p);
    store_block(to, block);
    const unsigned hits = block_string_stops<true>(block);
    if (hits == 0) {
      p += kBlockSize;
      to += kBlockSize;
      continue;
    }
    const int length = std::countr_zero(hits);
    if (p[length] != '"') return false;
    out = std::string_view(text_free_, static_cast<std::size_t>(to + length - text_free_));
    text_free_ = to + length;
    cur_ = p + length + 1;
    return true;
  }
#endif
  while (end_ - p >= 8 && text_end_ - to >= 8) {
    const std::uint64_t word = load_word(p);
    std::memcpy(to, &word, 8);
    const std::uint64_t hits = string_stops<true>(word);
    if (hits == 0) {
      p += 8;
      to += 8;
      continue;
    }
    const int length = first_hit(hits);
    if (p[length] != '"') return false;
    out = std::string_view(text_free_, static_cast<std::size_t>(to + length - text_free_));
    text_free_ = to + length;
    cur_ = p + length + 1;
    return true;
  }
  return false;
}

// Makes the text last read part of the description.
inline std::string_view Cursor::keep_text(std::string_view text) {
  if (!text_in_arena_) std::memcpy(text_free_, text.data(), text.size());
  const std::string_view kept(text_free_, text.size());
  text_free_ += text.size();
  return kept;
}

template <class T>
[[gnu::always_inline]] inline bool Cursor::read_plain_unsigned(T& out) {
  static_assert(std::is_unsigned_v<T> && sizeof(T) <= sizeof(std::uint64_t));
  if constexpr (kWordsAreLittleEndian) {
    if (end_ - cur_ >= 16) return read_plain_unsigned_by_words(out);
  }
  // Up to 19 digits cannot overflow; a 20th digit leaves the number to read_number.
  const std::string_view rest(cur_, static_cast<std::size_t>(end_ - cur_));
  std::uint64_t value = 0;
  const std::size_t digits = read_leading_digits(rest, 10, 19, value);
  if (digits == 0 || (digits > 1 && *cur_ == '0') || value > std::numeric_limits<T>::max()) {
    return false;
  }
  if (digits < rest.size() && (is_digit(static_cast<unsigned char>(rest[digits])) ||
                               rest[digits] == '.' || rest[digits] == 'e' || rest[digits] == 'E')) {
    return false;
  }
  out = static_cast<T>(value);
  cur_ += digits;
  return true;
}

// The same for up to 15 digits, converted eight at a time with no branch on the number's
// length, which varies from one number to the next. Needs 16 readable bytes at the cursor.
template <class T>
[[gnu::always_inline]] inline bool Cursor::read_plain_unsigned_by_words(T& out) {
  // One digit is the most common number of all (values, offsets, flags) and needs no
  // arithmetic on words.
  const auto first = static_cast<unsigned char>(cur_[0]);
  const char second = cur_[1];
  if (is_digit(first) && !is_digit(static_cast<unsigned char>(second)) && second != '.' &&
      second != 'e' && second != 'E') {
    out = static_cast<T>(first - '0');
    ++cur_;
    return true;
  }
  const std::uint64_t low = load_word(cur_);
  const int digits = leading_digits(low);
  if (digits == 0) return false;
  const std::uint64_t high = load_word(cur_ + 8);
  // Digits of the second word count only when the first is all digits.
  const int more = digits == 8 ? leading_digits(high) : 0;
  if (more == 8) return false;
  const std::uint64_t high_value = more == 0 ? 0 : digits_value(high, more);
  const std::uint64_t value =
      digits_value(low, digits) * kPowersOfTen[static_cast<std::size_t>(more)] + high_value;
  const int length = digits + more;
  const char next = cur_[length];
  if ((length > 1 && *cur_ == '0') || next == '.' || next == 'e' || next == 'E' ||
      value > std::numeric_limits<T>::max()) {
    return false;
  }
  out = static_cast<T>(value);
  cur_ += length;
  return true;
}

}  // namespace silkmap::parsers::json
