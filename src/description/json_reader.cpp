#include "json_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "float_text.hpp"
#include "hwio_builder.hpp"
#include "load.hpp"
#include "quoted_text.hpp"

namespace silkmap::parsers {

namespace {

// ---------------------------------------------------------------------------------------
// Record layouts: the field names of each record in declaration order, which is also the
// order of its array form and the order in which missing fields are reported.

struct HwioLayout {
  static constexpr std::string_view name = "Hwio";
  static constexpr std::array<std::string_view, 2> fields{"name", "peripherals"};
};
struct PeripheralLayout {
  static constexpr std::string_view name = "Peripheral";
  static constexpr std::array<std::string_view, 3> fields{"name", "addr", "registers"};
};
struct RegisterLayout {
  static constexpr std::string_view name = "Register";
  static constexpr std::array<std::string_view, 7> fields{
      "name", "addr", "offset", "width", "reset_value", "perm", "fields"};
};
struct FieldLayout {
  static constexpr std::string_view name = "Field";
  static constexpr std::array<std::string_view, 3> fields{"name", "mask", "values"};
};
struct FieldValueLayout {
  static constexpr std::string_view name = "FieldValue";
  static constexpr std::array<std::string_view, 3> fields{"name", "value", "applied"};
};

// Compares with a length known at compile time, so that the compiler can inline it into a
// few word compares instead of a call to memcmp.
template <std::size_t N>
bool equals(std::string_view text, const char (&literal)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

// The name of field I of a record, compared at a length known at compile time.
template <class Layout, std::size_t I>
bool is_field(std::string_view text) {
  constexpr std::string_view name = Layout::fields[I];
  return text.size() == name.size() && std::memcmp(text.data(), name.data(), name.size()) == 0;
}

// True when the bytes at `p` are the name of field I, the quote that ends it and a colon.
template <class Layout, std::size_t I>
bool starts_with_key(const char* p, const char* end) {
  constexpr std::string_view name = Layout::fields[I];
  return static_cast<std::size_t>(end - p) > name.size() + 1 &&
         std::memcmp(p, name.data(), name.size()) == 0 && p[name.size()] == '"' &&
         p[name.size() + 1] == ':';
}

template <class Layout, std::size_t... I>
bool starts_with_key(const char* p, const char* end, int index, std::index_sequence<I...>) {
  bool matched = false;
  static_cast<void>(((index == static_cast<int>(I) ? (matched = starts_with_key<Layout, I>(p, end), true) : false) || ...));
  return matched;
}

template <class Layout, std::size_t... I>
int field_index(std::string_view key, std::index_sequence<I...>) {
  int index = -1;
  static_cast<void>(((is_field<Layout, I>(key) ? (index = static_cast<int>(I), true) : false) || ...));
  return index;
}

// The position of `key` among the record's fields, or -1 for a key that is not one.
template <class Layout>
int field_index(std::string_view key) {
  return field_index<Layout>(key, std::make_index_sequence<Layout::fields.size()>());
}

// ---------------------------------------------------------------------------------------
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

constexpr int kEof = -1;

// ---------------------------------------------------------------------------------------
// Byte classes.

constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

constexpr bool is_whitespace(unsigned char c) {
  constexpr std::uint64_t mask =
      (1ull << ' ') | (1ull << '\n') | (1ull << '\t') | (1ull << '\r');
  return c <= ' ' && ((mask >> c) & 1) != 0;
}

// Bytes that end a run of plain string content: the quote, the backslash and control
// bytes; for strings that are read, also the bytes of multi-byte UTF-8, which are checked.
enum StringStop : std::uint8_t { kPlain = 0, kStop = 1, kStopIfRead = 2 };

constexpr std::array<std::uint8_t, 256> make_string_stops() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = kStop;
  table['"'] = kStop;
  table['\\'] = kStop;
  for (int c = 0x80; c < 0x100; ++c) table[static_cast<std::size_t>(c)] = kStopIfRead;
  return table;
}
constexpr std::array<std::uint8_t, 256> kStringStops = make_string_stops();

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// High bit set in the lowest byte of `word` that equals `byte` (higher bytes may be set
// falsely, which the lowest-set-bit search ignores).
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighBits;
}

// Finds the first byte in [p, end) that stops a string run. Reads eight bytes at a time.
template <bool kCheckUtf8>
const char* find_string_stop(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      std::uint64_t hits = bytes_equal(word, '"') | bytes_equal(word, '\\') |
                           ((word - kOnes * 0x20) & ~word & kHighBits);
      if constexpr (kCheckUtf8) hits |= word & kHighBits;
      if (hits != 0) return p + (std::countr_zero(hits) >> 3);
      p += 8;
    }
  }
  constexpr std::uint8_t stops = kCheckUtf8 ? (kStop | kStopIfRead) : kStop;
  while (p < end && (kStringStops[static_cast<unsigned char>(*p)] & stops) == 0) ++p;
  return p;
}

// Length of the valid UTF-8 sequence that starts with the non-ASCII byte at `p`, or 0.
std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (end - p < static_cast<std::ptrdiff_t>(length)) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return length;
}

// Digits eight at a time, the first in the lowest byte of a little-endian word.

constexpr std::array<std::uint64_t, 9> kPowersOfTen{
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};

// How many of the word's bytes, from the first, are ASCII digits (0 to 8).
int leading_digits(std::uint64_t word) {
  constexpr std::uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0ull;
  constexpr std::uint64_t zeros = kOnes * '0';
  // A byte is a digit when its high nibble is 3, also after adding 6. A carry out of a byte
  // only reaches bytes after a non-digit, which are not counted.
  const std::uint64_t not_digits = ((word & high_nibbles) ^ zeros) |
                                   (((word + kOnes * 6) & high_nibbles) ^ zeros);
  return not_digits == 0 ? 8 : std::countr_zero(not_digits) >> 3;
}

// The value of the first `count` (1 to 8) digits of the word.
std::uint64_t digits_value(std::uint64_t word, int count) {
  // Shifting the digits to the top leaves zero digits in front of them.
  std::uint64_t v = (word - kOnes * '0') << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
  return v;
}

char* append_utf8(char* out, std::uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

int hex_digit_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---------------------------------------------------------------------------------------
// Numbers as JSON has them, before a record field decides what it accepts.

struct Number {
  enum class Kind { Unsigned, Negative, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t magnitude = 0;  // Unsigned: the value; Negative: minus the value
  double real = 0;              // Float

  std::string text() const {
    switch (kind) {
      case Kind::Unsigned: return "integer `" + std::to_string(magnitude) + "`";
      case Kind::Negative: return "integer `-" + std::to_string(magnitude) + "`";
      case Kind::Float: break;
    }
    return "floating point `" + float_text(real) + "`";
  }
};

template <class T>
std::string unsigned_type_name() {
  std::string name(1, 'u');
  name += std::to_string(std::numeric_limits<T>::digits);
  return name;
}

template <class Layout>
std::string struct_name() {
  return "struct " + std::string(Layout::name);
}

// Line and column of the byte offset: the column counts the bytes of the line before it.
std::string position_text(std::string_view document, std::size_t offset) {
  const std::string_view before = document.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t last_newline = before.rfind('\n');
  const std::size_t column = last_newline == std::string_view::npos ? offset : offset - last_newline - 1;
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// ---------------------------------------------------------------------------------------
// The reader: a cursor over the bytes with one byte of look-ahead. Every step returns false
// after recording the first error; nothing is read after it.

template <class W>
class Reader {
public:
  Reader(std::string_view document, HwioBuilder<W>& out)
      : document_(document),
        cur_(document.data()),
        end_(document.data() + document.size()),
        out_(out),
        text_free_(out.text()),
        text_end_(out.text_end()) {}

  bool read_document(std::string_view& name) {
    std::uint32_t peripheral_count = 0;
    HwioRecord root;
    if (!read_record<HwioLayout>(root, peripheral_count)) return false;
    name = root.name;
    if (peek_token() != kEof) return fail_peek(kTrailingCharacters);
    return true;
  }

  std::string error_text() const {
    if (out_of_memory_) return os_error_text(ENOMEM);
    return error_message_ + position_text(document_, error_offset_);
  }

private:
  struct HwioRecord {
    std::string_view name;
  };

  // ----- errors ------------------------------------------------------------------------

  // Errors found while looking at a byte that does not fit include that byte.
  [[gnu::cold, gnu::noinline]] bool fail_peek(std::string_view message) {
    return fail_at(std::min(offset() + 1, document_.size()), std::string(message));
  }
  // Errors found after reading something end at the last byte consumed.
  [[gnu::cold, gnu::noinline]] bool fail_here(std::string message) {
    return fail_at(offset(), std::move(message));
  }
  [[gnu::cold, gnu::noinline]] bool fail_here(std::string_view message) {
    return fail_here(std::string(message));
  }
  [[gnu::cold, gnu::noinline]] bool fail_out_of_memory() {
    out_of_memory_ = true;
    return false;
  }
  bool fail_at(std::size_t offset, std::string message) {
    error_message_ = std::move(message);
    error_offset_ = offset;
    return false;
  }

  // A value of the wrong kind where `expected` was wanted. The value is read first, so that
  // the message can name it and malformed JSON inside it is reported instead.
  [[gnu::cold, gnu::noinline]] bool fail_invalid_type(const std::string& expected) {
    const int c = peek();
    std::string met;
    switch (c) {
      case 'n':
        ++cur_;
        if (!expect_rest("ull")) return false;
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
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9': {
        Number number;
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

  // ----- cursor ------------------------------------------------------------------------

  std::size_t offset() const { return static_cast<std::size_t>(cur_ - document_.data()); }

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

  // The rest of `null`, `true` or `false` after its first letter.
  bool expect_rest(std::string_view rest) {
    for (char expected : rest) {
      if (cur_ == end_) return fail_here(kEofValue);
      if (*cur_++ != expected) return fail_here(kExpectedIdent);
    }
    return true;
  }

  bool read_colon() {
    const int c = peek_token();
    if (c == ':') {
      ++cur_;
      return true;
    }
    return fail_peek(c == kEof ? kEofObject : kExpectedColon);
  }

  // ----- records -----------------------------------------------------------------------

  // Reads one record, as an object or in array form. `children` receives the length of its
  // list field.
  template <class Layout, class Record>
  bool read_record(Record& record, std::uint32_t& children) {
    const int c = peek_token();
    if (c == '{') {
      ++cur_;
      return read_object_form<Layout>(record, children);
    }
    if (c == '[') {
      ++cur_;
      return read_array_form<Layout>(record, children);
    }
    if (c == kEof) return fail_peek(kEofValue);
    return fail_invalid_type(struct_name<Layout>());
  }

  template <class Layout, class Record>
  bool read_object_form(Record& record, std::uint32_t& children) {
    constexpr std::uint32_t all_fields = (1u << Layout::fields.size()) - 1;
    std::uint32_t seen = 0;
    for (bool first = true;; first = false) {
      if (!first && end_ - cur_ >= 2 && cur_[0] == ',' && cur_[1] == '"') {
        cur_ += 2;  // the separator of compact documents
      } else if (const KeyStart start = read_key_start(first); start != KeyStart::Key) {
        if (start == KeyStart::End) break;
        return false;
      }
      const int expected = std::countr_one(seen);
      if (skip_key_and_colon_if<Layout>(expected)) {
        seen |= 1u << expected;
        if (!read_member(record, expected, children)) return false;
        continue;
      }
      std::string_view key;
      if (!read_string(key)) return false;
      const int index = field_index<Layout>(key);
      if (index < 0) {
        if (!read_colon() || !skip_value()) return false;
        continue;
      }
      const std::uint32_t bit = 1u << index;
      if ((seen & bit) != 0) return fail_duplicate(Layout::fields[static_cast<std::size_t>(index)]);
      seen |= bit;
      if (!read_colon() || !read_member(record, index, children)) return false;
    }
    ++cur_;  // the '}'
    if (seen != all_fields) {
      const int missing = std::countr_one(seen);
      return fail_here("missing field `" +
                       std::string(Layout::fields[static_cast<std::size_t>(missing)]) + "`");
    }
    return true;
  }

  enum class KeyStart { Key, End, Error };

  // Passes the comma before a key (unless it is the first) and the key's opening quote.
  // Stops before the closing brace of the object.
  KeyStart read_key_start(bool first) {
    int c = peek_token();
    if (c == '}') return KeyStart::End;
    if (c == kEof) return fail_key_start(kEofObject);
    if (!first) {
      if (c != ',') return fail_key_start(kExpectedObjectCommaOrEnd);
      ++cur_;
      c = peek_token();
      if (c == '}') return fail_key_start(kTrailingComma);
      if (c == kEof) return fail_key_start(kEofValue);
    }
    if (c != '"') return fail_key_start(kKeyMustBeString);
    ++cur_;
    return KeyStart::Key;
  }

  KeyStart fail_key_start(std::string_view message) {
    fail_peek(message);
    return KeyStart::Error;
  }

  // Keys mostly come in declaration order, so the first field not yet seen is tried against
  // the bytes first: its name, the closing quote and the colon, which needs no decoding.
  // After the opening quote; on a match the cursor is past the colon.
  template <class Layout>
  bool skip_key_and_colon_if(int index) {
    if (index >= static_cast<int>(Layout::fields.size()) ||
        !starts_with_key<Layout>(cur_, end_, index,
                                 std::make_index_sequence<Layout::fields.size()>())) {
      return false;
    }
    cur_ += Layout::fields[static_cast<std::size_t>(index)].size() + 2;
    return true;
  }

  // The duplicate is noticed right after its key; the position also covers the white space
  // behind it, and a closing brace if one stands there.
  [[gnu::cold, gnu::noinline]] bool fail_duplicate(std::string_view field) {
    if (peek_token() == '}') ++cur_;
    return fail_here("duplicate field `" + std::string(field) + "`");
  }

  template <class Layout, class Record>
  bool read_array_form(Record& record, std::uint32_t& children) {
    constexpr int count = static_cast<int>(Layout::fields.size());
    for (int index = 0; index < count; ++index) {
      int c = peek_token();
      if (c == ']') {
        ++cur_;
        return fail_here("invalid length " + std::to_string(index) + ", expected " +
                         struct_name<Layout>() + " with " + std::to_string(count) +
                         " elements");
      }
      if (c == kEof) return fail_peek(kEofList);
      if (index > 0) {
        if (c != ',') return fail_peek(kExpectedListCommaOrEnd);
        ++cur_;
        c = peek_token();
        if (c == ']') return fail_peek(kTrailingComma);
        if (c == kEof) return fail_peek(kEofValue);
      }
      if (!read_member(record, index, children)) return false;
    }
    const int c = peek_token();
    if (c == ']') {
      ++cur_;
      return true;
    }
    if (c == kEof) return fail_peek(kEofList);
    if (c == ',') {
      ++cur_;
      return fail_peek(peek_token() == ']' ? kTrailingComma : kTrailingCharacters);
    }
    return fail_peek(kTrailingCharacters);
  }

  // Reads a list of records, adding each to the builder as it closes.
  template <class Layout>
  bool read_list(std::uint32_t& count) {
    const int c = peek_token();
    if (c != '[') {
      if (c == kEof) return fail_peek(kEofValue);
      return fail_invalid_type("a sequence");
    }
    ++cur_;
    count = 0;
    for (;;) {
      int next = peek_token();
      if (next == ']') {
        ++cur_;
        return true;
      }
      if (next == kEof) return fail_peek(kEofList);
      if (count > 0) {
        if (next != ',') return fail_peek(kExpectedListCommaOrEnd);
        ++cur_;
        next = peek_token();
        if (next == ']') return fail_peek(kTrailingComma);
        if (next == kEof) return fail_peek(kEofValue);
      }
      if (!read_element<Layout>()) return false;
      ++count;
    }
  }

  template <class Layout>
  bool read_element() {
    std::uint32_t children = 0;
    if constexpr (std::is_same_v<Layout, PeripheralLayout>) {
      Peripheral<W> record;
      if (!read_record<Layout>(record, children)) return false;
      if (!out_.add_peripheral(record, children)) return fail_out_of_memory();
    } else if constexpr (std::is_same_v<Layout, RegisterLayout>) {
      Register<W> record;
      if (!read_record<Layout>(record, children)) return false;
      if (!out_.add_register(record, children)) return fail_out_of_memory();
    } else if constexpr (std::is_same_v<Layout, FieldLayout>) {
      Field<W> record;
      if (!read_record<Layout>(record, children)) return false;
      if (!out_.add_field(record, children)) return fail_out_of_memory();
    } else {
      FieldValue<W> record;
      if (!read_record<Layout>(record, children)) return false;
      if (!out_.add_value(record)) return fail_out_of_memory();
    }
    return true;
  }

  // The member at `index` in declaration order.
  bool read_member(HwioRecord& r, int index, std::uint32_t& children) {
    if (index == 0) return read_text(r.name);
    return read_list<PeripheralLayout>(children);
  }
  bool read_member(Peripheral<W>& r, int index, std::uint32_t& children) {
    switch (index) {
      case 0: return read_text(r.name);
      case 1: return read_unsigned(r.addr);
      default: return read_list<RegisterLayout>(children);
    }
  }
  bool read_member(Register<W>& r, int index, std::uint32_t& children) {
    switch (index) {
      case 0: return read_text(r.name);
      case 1: return read_unsigned(r.addr);
      case 2: return read_unsigned(r.offset);
      case 3: return read_unsigned(r.width);
      case 4: return read_unsigned(r.reset_value);
      case 5: return read_perm(r.perm);
      default: return read_list<FieldLayout>(children);
    }
  }
  bool read_member(Field<W>& r, int index, std::uint32_t& children) {
    switch (index) {
      case 0: return read_text(r.name);
      case 1: return read_unsigned(r.mask);
      default: return read_list<FieldValueLayout>(children);
    }
  }
  bool read_member(FieldValue<W>& r, int index, std::uint32_t&) {
    switch (index) {
      case 0: return read_text(r.name);
      case 1: return read_unsigned(r.value);
      default: return read_bool(r.applied);
    }
  }

  // ----- values ------------------------------------------------------------------------

  // A text field: decoded into the arena, where it stays.
  bool read_text(std::string_view& out) {
    const int c = peek_token();
    if (c != '"') {
      if (c == kEof) return fail_peek(kEofValue);
      return fail_invalid_type("a string");
    }
    ++cur_;
    if (read_plain_text(out)) return true;
    std::string_view text;
    if (!read_string(text)) return false;
    out = keep_text(text);
    return true;
  }

  // The common case of a text: printable ASCII without escapes, scanned and copied into the
  // arena eight bytes at a time (bytes past the closing quote are copied too and then
  // overwritten by the next text). False, with nothing consumed or kept, for anything else.
  bool read_plain_text(std::string_view& out) {
    if constexpr (std::endian::native != std::endian::little) return false;
    const char* p = cur_;
    char* to = text_free_;
    while (end_ - p >= 8 && text_end_ - to >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      std::memcpy(to, &word, 8);
      const std::uint64_t hits = bytes_equal(word, '"') | bytes_equal(word, '\\') |
                                 ((word - kOnes * 0x20) & ~word & kHighBits) | (word & kHighBits);
      if (hits == 0) {
        p += 8;
        to += 8;
        continue;
      }
      const int length = std::countr_zero(hits) >> 3;
      if (p[length] != '"') return false;
      out = std::string_view(text_free_, static_cast<std::size_t>(to + length - text_free_));
      text_free_ = to + length;
      cur_ = p + length + 1;
      return true;
    }
    return false;
  }

  bool read_bool(bool& out) {
    const int c = peek_token();
    if (c == 't') {
      ++cur_;
      out = true;
      return expect_rest("rue");
    }
    if (c == 'f') {
      ++cur_;
      out = false;
      return expect_rest("alse");
    }
    if (c == kEof) return fail_peek(kEofValue);
    return fail_invalid_type("a boolean");
  }

  template <class T>
  bool read_unsigned(T& out) {
    static_assert(std::is_unsigned_v<T> && sizeof(T) <= sizeof(std::uint64_t));
    const int c = peek_token();
    if (c != '-' && !(c >= '0' && c <= '9')) {
      if (c == kEof) return fail_peek(kEofValue);
      return fail_invalid_type(unsigned_type_name<T>());
    }
    if (read_plain_unsigned(out)) return true;
    Number number;
    if (!read_number(number)) return false;
    if (number.kind == Number::Kind::Unsigned &&
        number.magnitude <= std::numeric_limits<T>::max()) {
      out = static_cast<T>(number.magnitude);
      return true;
    }
    return fail_number_for<T>(number);
  }

  // The common case of a number: at most 19 digits, which cannot overflow, and no fraction
  // or exponent. False, with nothing consumed, for anything else.
  template <class T>
  bool read_plain_unsigned(T& out) {
    if constexpr (std::endian::native == std::endian::little) {
      if (end_ - cur_ >= 16) return read_plain_unsigned_by_words(out);
    }
    const char* p = cur_;
    const char* last = end_ - p > 19 ? p + 19 : end_;
    std::uint64_t value = 0;
    while (p < last && is_digit(static_cast<unsigned char>(*p))) {
      value = value * 10 + static_cast<std::uint64_t>(*p - '0');
      ++p;
    }
    const std::size_t digits = static_cast<std::size_t>(p - cur_);
    if (digits == 0 || (digits > 1 && *cur_ == '0') || value > std::numeric_limits<T>::max()) {
      return false;
    }
    if (p < end_ && (is_digit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'e' || *p == 'E')) {
      return false;
    }
    out = static_cast<T>(value);
    cur_ = p;
    return true;
  }

  // The same for up to 15 digits, converted eight at a time without a branch per digit.
  // Needs 16 readable bytes at the cursor.
  template <class T>
  bool read_plain_unsigned_by_words(T& out) {
    std::uint64_t word;
    std::memcpy(&word, cur_, 8);
    int digits = leading_digits(word);
    if (digits == 0) return false;
    std::uint64_t value = digits_value(word, digits);
    if (digits == 8) {
      std::memcpy(&word, cur_ + 8, 8);
      const int more = leading_digits(word);
      if (more == 8) return false;
      if (more > 0) value = value * kPowersOfTen[more] + digits_value(word, more);
      digits += more;
    }
    const char next = cur_[digits];
    if ((digits > 1 && *cur_ == '0') || next == '.' || next == 'e' || next == 'E' ||
        value > std::numeric_limits<T>::max()) {
      return false;
    }
    out = static_cast<T>(value);
    cur_ += digits;
    return true;
  }

  template <class T>
  [[gnu::cold, gnu::noinline]] bool fail_number_for(const Number& number) {
    const char* problem = number.kind == Number::Kind::Float ? "invalid type: " : "invalid value: ";
    return fail_here(problem + number.text() + ", expected " + unsigned_type_name<T>());
  }

  bool read_perm(RegisterPerm& out) {
    const int c = peek_token();
    if (c == '"') {
      ++cur_;
      return read_perm_name(out);
    }
    if (c == '{') {
      ++cur_;
      return read_perm_object(out);
    }
    return fail_peek(c == kEof ? kEofValue : kExpectedValue);
  }

  // After the opening quote of a variant name.
  bool read_perm_name(RegisterPerm& out) {
    std::string_view name;
    if (!read_string(name)) return false;
    if (equals(name, "Read")) {
      out = RegisterPerm::Read;
    } else if (equals(name, "Write")) {
      out = RegisterPerm::Write;
    } else if (equals(name, "ReadWrite")) {
      out = RegisterPerm::ReadWrite;
    } else {
      return fail_here("unknown variant `" + std::string(name) +
                       "`, expected one of `Read`, `Write`, `ReadWrite`");
    }
    return true;
  }

  // `{"Name": null}`, after the brace.
  bool read_perm_object(RegisterPerm& out) {
    int c = peek_token();
    if (c == kEof) return fail_peek(kEofObject);
    if (c == '}') return fail_peek(kExpectedValue);
    if (c != '"') return fail_peek(kKeyMustBeString);
    ++cur_;
    if (!read_perm_name(out) || !read_colon()) return false;
    c = peek_token();
    if (c == 'n') {
      ++cur_;
      if (!expect_rest("ull")) return false;
    } else if (c == kEof) {
      return fail_peek(kEofValue);
    } else {
      return fail_invalid_type("unit");
    }
    c = peek_token();
    if (c == '}') {
      ++cur_;
      return true;
    }
    return fail_here(c == kEof ? kEofObject : kExpectedValue);
  }

  // A number at the cursor (a '-' or a digit).
  bool read_number(Number& out) {
    const char* start = cur_;
    const bool negative = *cur_ == '-';
    if (negative) ++cur_;
    if (cur_ == end_) return fail_here(kEofValue);
    const auto lead = static_cast<unsigned char>(*cur_++);
    std::uint64_t significand = 0;
    bool is_float = false;
    if (lead == '0') {
      if (cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_))) return fail_peek(kInvalidNumber);
    } else if (is_digit(lead)) {
      significand = lead - '0';
      while (cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_))) {
        const auto digit = static_cast<std::uint64_t>(*cur_ - '0');
        constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        if (significand >= max / 10 && (significand > max / 10 || digit > max % 10)) {
          is_float = true;
          skip_digits();
          break;
        }
        significand = significand * 10 + digit;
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
        out.kind = Number::Kind::Negative;
        out.magnitude = significand;
        return true;
      }
    }
    out.kind = Number::Kind::Float;
    return to_double(start, out.real);
  }

  void skip_digits() {
    while (cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_))) ++cur_;
  }

  // The double nearest to the number text [start, cursor). Too large for a double is an
  // error; too small is zero.
  [[gnu::noinline]] bool to_double(const char* start, double& out) {
    const auto result = std::from_chars(start, cur_, out);
    if (result.ec != std::errc::result_out_of_range) return true;
    const bool negative = *start == '-';
    if (decimal_magnitude(std::string_view(start, static_cast<std::size_t>(cur_ - start))) > 0) {
      return fail_here(kNumberOutOfRange);
    }
    out = negative ? -0.0 : 0.0;
    return true;
  }

  // Roughly log10 of a number text: only its sign is used, to tell overflow from underflow.
  static long long decimal_magnitude(std::string_view text) {
    std::size_t i = text[0] == '-' ? 1 : 0;
    long long magnitude = 0;
    bool integer_is_zero = text[i] == '0';
    while (i < text.size() && is_digit(static_cast<unsigned char>(text[i]))) {
      ++magnitude;
      ++i;
    }
    if (integer_is_zero) magnitude = 0;
    if (i < text.size() && text[i] == '.') {
      ++i;
      while (integer_is_zero && i < text.size() && text[i] == '0') {
        --magnitude;
        ++i;
      }
      while (i < text.size() && is_digit(static_cast<unsigned char>(text[i]))) ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      const bool negative_exponent = text[i] == '-';
      if (text[i] == '+' || text[i] == '-') ++i;
      long long exponent = 0;
      for (; i < text.size(); ++i) {
        exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000'000);
      }
      magnitude += negative_exponent ? -exponent : exponent;
    }
    return magnitude;
  }

  // ----- strings -----------------------------------------------------------------------

  // Reads a string after its opening quote, decoding escapes and checking UTF-8. `out`
  // views the text: in the document when it had no escape, otherwise at the arena's free
  // end, not yet kept (keep_text keeps it).
  bool read_string(std::string_view& out) {
    const char* run = cur_;
    char* decoded = nullptr;
    bool invalid_utf8 = false;
    for (;;) {
      cur_ = find_string_stop<true>(cur_, end_);
      if (cur_ == end_) return fail_here(kEofString);
      const auto c = static_cast<unsigned char>(*cur_);
      if (c == '"') {
        if (decoded == nullptr) {
          out = std::string_view(run, static_cast<std::size_t>(cur_ - run));
          text_in_arena_ = false;
        } else {
          decoded = append_run(decoded, run);
          out = std::string_view(text_free_, static_cast<std::size_t>(decoded - text_free_));
          text_in_arena_ = true;
        }
        ++cur_;
        if (invalid_utf8) return fail_here(kInvalidCodePoint);
        return true;
      }
      if (c == '\\') {
        decoded = append_run(decoded == nullptr ? text_free_ : decoded, run);
        ++cur_;
        if (!read_escape(decoded)) return false;
        run = cur_;
      } else if (c >= 0x80) {
        // An invalid sequence is reported at the closing quote, after any other error in
        // the string.
        const std::size_t length =
            utf8_sequence_length(reinterpret_cast<const unsigned char*>(cur_),
                                 reinterpret_cast<const unsigned char*>(end_));
        if (length == 0) invalid_utf8 = true;
        cur_ += length == 0 ? 1 : length;
      } else {
        ++cur_;
        return fail_here(kControlCharacter);
      }
    }
  }

  char* append_run(char* out, const char* run) {
    const auto size = static_cast<std::size_t>(cur_ - run);
    std::memcpy(out, run, size);
    return out + size;
  }

  // Makes the text last read part of the description.
  std::string_view keep_text(std::string_view text) {
    if (!text_in_arena_) std::memcpy(text_free_, text.data(), text.size());
    const std::string_view kept(text_free_, text.size());
    text_free_ += text.size();
    return kept;
  }

  // After a backslash.
  bool read_escape(char*& out) {
    if (cur_ == end_) return fail_here(kEofString);
    switch (*cur_++) {
      case '"': *out++ = '"'; return true;
      case '\\': *out++ = '\\'; return true;
      case '/': *out++ = '/'; return true;
      case 'b': *out++ = '\b'; return true;
      case 'f': *out++ = '\f'; return true;
      case 'n': *out++ = '\n'; return true;
      case 'r': *out++ = '\r'; return true;
      case 't': *out++ = '\t'; return true;
      case 'u': return read_unicode_escape(out);
      default: return fail_here(kInvalidEscape);
    }
  }

  // After `\u`: one code unit, or a surrogate pair as two escapes.
  bool read_unicode_escape(char*& out) {
    std::uint32_t unit = 0;
    if (!read_hex4(unit)) return false;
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

  bool read_hex4(std::uint32_t& out) {
    if (end_ - cur_ < 4) {
      cur_ = end_;
      return fail_here(kEofString);
    }
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit_value(static_cast<unsigned char>(cur_[i]));
      value = digit < 0 || value < 0 ? -1 : value * 16 + digit;
    }
    cur_ += 4;
    if (value < 0) return fail_here(kInvalidEscape);
    out = static_cast<std::uint32_t>(value);
    return true;
  }

  // ----- skipping ----------------------------------------------------------------------

  // Checks and passes over one JSON value of any depth without storing it. Open brackets
  // are kept on an explicit stack, so the depth is bounded by memory only.
  bool skip_value() {
    brackets_.clear();
    char enclosing = 0;  // the bracket whose next element is read, if any
    for (;;) {
      const int c = peek_token();
      char opened = 0;
      switch (c) {
        case kEof: return fail_peek(kEofValue);
        case 'n': ++cur_; if (!expect_rest("ull")) return false; break;
        case 't': ++cur_; if (!expect_rest("rue")) return false; break;
        case 'f': ++cur_; if (!expect_rest("alse")) return false; break;
        case '-': ++cur_; if (!skip_number()) return false; break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
          if (!skip_number()) return false;
          break;
        case '"': ++cur_; if (!skip_string()) return false; break;
        case '[':
        case '{':
          if (enclosing != 0) brackets_.push_back(enclosing);
          enclosing = 0;
          opened = static_cast<char>(c);
          ++cur_;
          break;
        default: return fail_peek(kExpectedValue);
      }

      char frame = 0;
      bool after_element = true;
      if (opened != 0) {
        frame = opened;
        after_element = false;
      } else if (enclosing != 0) {
        frame = enclosing;
      } else if (!brackets_.empty()) {
        frame = brackets_.back();
        brackets_.pop_back();
      } else {
        return true;
      }

      // Close brackets until one of them continues with a comma (or a first element).
      for (;;) {
        const int next = peek_token();
        if (next == ',' && after_element) {
          ++cur_;
          break;
        }
        if ((next == ']' && frame == '[') || (next == '}' && frame == '{')) {
          ++cur_;
          if (brackets_.empty()) return true;
          frame = brackets_.back();
          brackets_.pop_back();
          after_element = true;
          continue;
        }
        if (next == kEof) return fail_peek(frame == '[' ? kEofList : kEofObject);
        if (after_element) {
          return fail_peek(frame == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd);
        }
        break;
      }

      if (frame == '{') {
        const int next = peek_token();
        if (next != '"') return fail_peek(next == kEof ? kEofObject : kKeyMustBeString);
        ++cur_;
        if (!skip_string() || !read_colon()) return false;
      }
      enclosing = frame;
    }
  }

  // A number being skipped, at its first digit: checked for shape only, any size.
  bool skip_number() {
    const int lead = peek();
    if (lead == '0') {
      ++cur_;
      if (cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_))) return fail_peek(kInvalidNumber);
    } else if (lead >= '1' && lead <= '9') {
      skip_digits();
    } else {
      if (lead != kEof) ++cur_;
      return fail_here(kInvalidNumber);
    }
    if (peek() == '.') {
      ++cur_;
      if (!(cur_ < end_ && is_digit(static_cast<unsigned char>(*cur_)))) return fail_peek(kInvalidNumber);
      skip_digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      ++cur_;
      if (peek() == '+' || peek() == '-') ++cur_;
      const int digit = peek();
      if (digit != kEof) ++cur_;
      if (!(digit >= '0' && digit <= '9')) return fail_here(kInvalidNumber);
      skip_digits();
    }
    return true;
  }

  // A string being skipped, after its opening quote: escapes are checked for shape, the
  // content is not checked for UTF-8.
  bool skip_string() {
    for (;;) {
      cur_ = find_string_stop<false>(cur_, end_);
      if (cur_ == end_) return fail_here(kEofString);
      const char c = *cur_;
      if (c == '"') {
        ++cur_;
        return true;
      }
      if (c != '\\') return fail_here(kControlCharacter);
      ++cur_;
      if (!skip_escape()) return false;
    }
  }

  bool skip_escape() {
    if (cur_ == end_) return fail_here(kEofString);
    switch (*cur_++) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
        return true;
      case 'u': {
        std::uint32_t ignored = 0;
        return read_hex4(ignored);
      }
      default:
        return fail_here(kInvalidEscape);
    }
  }

  std::string_view document_;
  const char* cur_;
  const char* end_;
  HwioBuilder<W>& out_;
  char* text_free_;              // free end of the text arena
  char* text_end_;
  bool text_in_arena_ = false;   // where the last string read was decoded to
  std::vector<char> brackets_;   // open brackets of the value being skipped, outermost first
  std::string error_message_;
  std::size_t error_offset_ = 0;
  bool out_of_memory_ = false;
};

}  // namespace

template <class W>
Result<Hwio<W>> parse_json(std::string_view document) {
  HwioBuilder<W> builder;
  if (!builder.reserve(document.size())) return fail(os_error_text(ENOMEM));
  Reader<W> reader(document, builder);
  std::string_view name;
  if (!reader.read_document(name)) return fail(reader.error_text());
  return std::move(builder).finish(name);
}

template Result<Hwio<std::uint64_t>> parse_json(std::string_view);

}  // namespace silkmap::parsers
