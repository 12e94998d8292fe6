#include "description/json/reader.hpp"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "description/hwio_builder.hpp"
#include "description/json/cursor.hpp"

namespace silkmap::parsers {

namespace {

using namespace json;  // NOLINT(google-build-using-namespace): the messages and byte classes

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
  static constexpr std::array<std::string_view, 7> fields{"name",        "addr", "offset", "width",
                                                          "reset_value", "perm", "fields"};
};
struct FieldLayout {
  static constexpr std::string_view name = "Field";
  static constexpr std::array<std::string_view, 3> fields{"name", "mask", "values"};
};
struct FieldValueLayout {
  static constexpr std::string_view name = "FieldValue";
  static constexpr std::array<std::string_view, 3> fields{"name", "value", "applied"};
};

template <class Layout>
std::string struct_name() {
  return "struct " + std::string(Layout::name);
}

// Comparisons at lengths known at compile time, which the compiler turns into a few word
// compares instead of calls to memcmp.

template <std::size_t N>
bool equals(std::string_view text, const char (&literal)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

template <class Layout, std::size_t I>
bool is_field(std::string_view text) {
  constexpr std::string_view name = Layout::fields[I];
  return text.size() == name.size() && std::memcmp(text.data(), name.data(), name.size()) == 0;
}

template <class Layout, std::size_t... I>
int field_index(std::string_view key, std::index_sequence<I...>) {
  int index = -1;
  static_cast<void>(
      ((is_field<Layout, I>(key) ? (index = static_cast<int>(I), true) : false) || ...));
  return index;
}

// The position of `key` among the record's fields, or -1 for a key that is not one.
template <class Layout>
int field_index(std::string_view key) {
  return field_index<Layout>(key, std::make_index_sequence<Layout::fields.size()>());
}

// True when the bytes at `p` are the name of field I, its closing quote and a colon.
template <class Layout, std::size_t I>
bool starts_with_key(const char* p, std::size_t left) {
  constexpr std::string_view name = Layout::fields[I];
  return left >= name.size() + 2 && std::memcmp(p, name.data(), name.size()) == 0 &&
         p[name.size()] == '"' && p[name.size() + 1] == ':';
}

template <class Layout, std::size_t... I>
bool starts_with_key(const char* p, std::size_t left, int index, std::index_sequence<I...>) {
  bool matched = false;
  static_cast<void>(
      ((index == static_cast<int>(I) ? (matched = starts_with_key<Layout, I>(p, left), true)
                                     : false) ||
       ...));
  return matched;
}

// The bytes of field I's key in a compact document whose fields come in declaration order:
// `"name":` right after the opening brace, `,"addr":` after the previous member.
template <class Layout, std::size_t I>
struct OrderedKey {
  static constexpr std::string_view name = Layout::fields[I];
  static constexpr std::size_t size = name.size() + (I == 0 ? 3 : 4);
  static constexpr std::array<char, size> bytes = [] {
    std::array<char, size> key{};
    std::size_t n = 0;
    if (I > 0) key[n++] = ',';
    key[n++] = '"';
    for (const char c : name) key[n++] = c;
    key[n++] = '"';
    key[n++] = ':';
    return key;
  }();
};

template <class T>
std::string unsigned_type_name() {
  std::string name(1, 'u');
  name += std::to_string(std::numeric_limits<T>::digits);
  return name;
}

// ---------------------------------------------------------------------------------------
// The reader of the records, over the JSON cursor. Each record is added to the builder when
// it closes.

class Reader {
 public:
  Reader(std::string_view document, HwioBuilder& out)
      : in_(document, out.text(), out.text_end()), out_(out) {}

  bool read_document(std::string_view& name) {
    std::uint32_t peripheral_count = 0;
    HwioRecord root;
    if (!read_record<HwioLayout>(root, peripheral_count)) return false;
    name = root.name;
    if (in_.peek_token() != kEof) return in_.fail_peek(kTrailingCharacters);
    return true;
  }

  std::string error_text() const { return in_.error_text(); }

 private:
  struct HwioRecord {
    std::string_view name;
  };

  // ----- records -----------------------------------------------------------------------

  // Reads one record, as an object or in array form. `children` receives the length of its
  // list field.
  template <class Layout, class Record>
  [[gnu::always_inline]] bool read_record(Record& record, std::uint32_t& children) {
    return read_record<Layout>(record, children, in_.peek_token());
  }

  // The same with the record's first byte `c` already peeked at, the cursor still on it.
  template <class Layout, class Record>
  [[gnu::always_inline]] bool read_record(Record& record, std::uint32_t& children, int c) {
    if (c == '{') {
      in_.advance();
      return read_object_form<Layout>(record, children);
    }
    if (c == '[') {
      in_.advance();
      return read_array_form<Layout>(record, children);
    }
    if (c == kEof) return in_.fail_peek(kEofValue);
    return in_.fail_invalid_type(struct_name<Layout>());
  }

  template <class Layout, class Record>
  [[gnu::always_inline]] bool read_object_form(Record& record, std::uint32_t& children) {
    std::uint32_t seen = 0;
    if (read_keys_in_order<Layout>(record, children, seen,
                                   std::make_index_sequence<Layout::fields.size()>()) ==
        InOrder::Error) {
      return false;
    }
    constexpr std::uint32_t all_fields = (1u << Layout::fields.size()) - 1;
    if (seen == all_fields && in_.left() > 0 && in_.here()[0] == '}') {
      in_.advance();
      return true;
    }
    return read_other_keys<Layout>(record, children, seen);
  }

  enum class InOrder { Continue, Stop, Error };

  // Descriptions mostly write every field, in declaration order and without white space: the
  // keys are then compared as bytes, with the comma before them, and each member is read by
  // its index known here. The first key that is not in place stops this, with nothing of it
  // consumed, and read_other_keys takes over from there.
  template <class Layout, class Record, std::size_t... I>
  [[gnu::always_inline]] InOrder read_keys_in_order(Record& record, std::uint32_t& children,
                                                    std::uint32_t& seen,
                                                    std::index_sequence<I...>) {
    InOrder state = InOrder::Continue;
    static_cast<void>(
        (((state = read_key_in_order<Layout, I>(record, children, seen)) == InOrder::Continue) &&
         ...));
    return state;
  }

  template <class Layout, std::size_t I, class Record>
  [[gnu::always_inline]] InOrder read_key_in_order(Record& record, std::uint32_t& children,
                                                   std::uint32_t& seen) {
    if constexpr (I == 0) {
      // Every record starts with its name: the key and the text's opening quote make one
      // word.
      static_assert(Layout::fields[0] == "name");
      static constexpr std::array<char, 8> name_and_quote{'"', 'n', 'a', 'm', 'e', '"', ':', '"'};
      if (in_.skip_bytes(name_and_quote)) {
        seen |= 1u;
        return in_.read_kept_string(record.name) ? InOrder::Continue : InOrder::Error;
      }
    }
    if (!in_.skip_bytes(OrderedKey<Layout, I>::bytes)) return InOrder::Stop;
    seen |= 1u << I;
    return read_member_at<I>(record, children) ? InOrder::Continue : InOrder::Error;
  }

  // The keys after those read in order, in any order, with white space and unknown keys.
  template <class Layout, class Record>
  [[gnu::noinline]] bool read_other_keys(Record& record, std::uint32_t& children,
                                         std::uint32_t seen) {
    constexpr std::uint32_t all_fields = (1u << Layout::fields.size()) - 1;
    for (bool first = seen == 0;; first = false) {
      if (!first && in_.left() >= 2 && in_.here()[0] == ',' && in_.here()[1] == '"') {
        in_.advance(2);  // the separator of compact documents
      } else if (const KeyStart start = read_key_start(first); start != KeyStart::Key) {
        if (start == KeyStart::End) break;
        return false;
      }
      const int expected = std::countr_one(seen);
      if (skip_key_and_colon_if<Layout>(expected)) {
        seen |= 1u << expected;
        if (!read_member<Layout>(record, expected, children)) return false;
        continue;
      }
      std::string_view key;
      if (!in_.read_string(key)) return false;
      const int index = field_index<Layout>(key);
      if (index < 0) {
        if (!in_.read_colon() || !in_.skip_value()) return false;
        continue;
      }
      const std::uint32_t bit = 1u << index;
      if ((seen & bit) != 0) return fail_duplicate(Layout::fields[static_cast<std::size_t>(index)]);
      seen |= bit;
      if (!in_.read_colon() || !read_member<Layout>(record, index, children)) return false;
    }
    in_.advance();  // the '}'
    if (seen != all_fields) {
      const auto missing = static_cast<std::size_t>(std::countr_one(seen));
      return in_.fail_here("missing field `" + std::string(Layout::fields[missing]) + "`");
    }
    return true;
  }

  enum class KeyStart { Key, End, Error };

  // Passes the comma before a key (unless it is the first) and the key's opening quote.
  // Stops before the closing brace of the object.
  KeyStart read_key_start(bool first) {
    int c = in_.peek_token();
    if (c == '}') return KeyStart::End;
    if (c == kEof) return fail_key_start(kEofObject);
    if (!first) {
      if (c != ',') return fail_key_start(kExpectedObjectCommaOrEnd);
      in_.advance();
      c = in_.peek_token();
      if (c == '}') return fail_key_start(kTrailingComma);
      if (c == kEof) return fail_key_start(kEofValue);
    }
    if (c != '"') return fail_key_start(kKeyMustBeString);
    in_.advance();
    return KeyStart::Key;
  }

  KeyStart fail_key_start(std::string_view message) {
    in_.fail_peek(message);
    return KeyStart::Error;
  }

  // Keys mostly come in declaration order, so the first field not yet seen is tried against
  // the bytes first: its name, the closing quote and the colon, which need no decoding.
  // After the opening quote; on a match the cursor is past the colon.
  template <class Layout>
  bool skip_key_and_colon_if(int index) {
    if (index >= static_cast<int>(Layout::fields.size()) ||
        !starts_with_key<Layout>(in_.here(), in_.left(), index,
                                 std::make_index_sequence<Layout::fields.size()>())) {
      return false;
    }
    in_.advance(Layout::fields[static_cast<std::size_t>(index)].size() + 2);
    return true;
  }

  // The duplicate is noticed right after its key; the position also covers the white space
  // behind it, and a closing brace if one stands there.
  [[gnu::cold, gnu::noinline]] bool fail_duplicate(std::string_view field) {
    if (in_.peek_token() == '}') in_.advance();
    return in_.fail_here("duplicate field `" + std::string(field) + "`");
  }

  template <class Layout, class Record>
  [[gnu::noinline]] bool read_array_form(Record& record, std::uint32_t& children) {
    constexpr int count = static_cast<int>(Layout::fields.size());
    for (int index = 0; index < count; ++index) {
      int c = in_.peek_token();
      if (c == ']') {
        in_.advance();
        return in_.fail_here("invalid length " + std::to_string(index) + ", expected " +
                             struct_name<Layout>() + " with " + std::to_string(count) +
                             " elements");
      }
      if (c == kEof) return in_.fail_peek(kEofList);
      if (index > 0) {
        if (c != ',') return in_.fail_peek(kExpectedListCommaOrEnd);
        in_.advance();
        c = in_.peek_token();
        if (c == ']') return in_.fail_peek(kTrailingComma);
        if (c == kEof) return in_.fail_peek(kEofValue);
      }
      if (!read_member<Layout>(record, index, children)) return false;
    }
    const int c = in_.peek_token();
    if (c == ']') {
      in_.advance();
      return true;
    }
    if (c == kEof) return in_.fail_peek(kEofList);
    if (c == ',') {  // the first surplus element, or a trailing comma
      in_.advance();
      return in_.fail_peek(in_.peek_token() == ']' ? kTrailingComma : kTrailingCharacters);
    }
    return in_.fail_peek(kTrailingCharacters);
  }

  // Reads a list of records, adding each to the builder as it closes. Many lists are
  // empty, and a compact `[]` is read where the list is met instead of in a call.
  template <class Layout>
  [[gnu::always_inline]] bool read_list(std::uint32_t& count) {
    if (in_.left() >= 2 && in_.here()[0] == '[' && in_.here()[1] == ']') {
      in_.advance(2);
      count = 0;
      return true;
    }
    return read_any_list<Layout>(count);
  }

  template <class Layout>
  [[gnu::noinline]] bool read_any_list(std::uint32_t& count) {
    const int c = in_.peek_token();
    if (c != '[') {
      if (c == kEof) return in_.fail_peek(kEofValue);
      return in_.fail_invalid_type("a sequence");
    }
    in_.advance();
    count = 0;
    int next = in_.peek_token();
    if (next == ']') {
      in_.advance();
      return true;
    }
    if (next == kEof) return in_.fail_peek(kEofList);
    for (;;) {
      if (!read_element<Layout>(next)) return false;
      ++count;
      // Compact documents go from one record to the next by `,{`.
      if (in_.left() >= 2 && in_.here()[0] == ',' && in_.here()[1] == '{') {
        in_.advance();
        next = '{';
        continue;
      }
      next = in_.peek_token();
      if (next == ']') {
        in_.advance();
        return true;
      }
      if (next == kEof) return in_.fail_peek(kEofList);
      if (next != ',') return in_.fail_peek(kExpectedListCommaOrEnd);
      in_.advance();
      next = in_.peek_token();
      if (next == ']') return in_.fail_peek(kTrailingComma);
      if (next == kEof) return in_.fail_peek(kEofValue);
    }
  }

  // The element whose first byte `first` the cursor is on.
  template <class Layout>
  [[gnu::always_inline]] bool read_element(int first) {
    std::uint32_t children = 0;
    if constexpr (std::is_same_v<Layout, PeripheralLayout>) {
      Peripheral record;
      if (!read_record<Layout>(record, children, first)) return false;
      if (!out_.add_peripheral(record, children)) return in_.fail_out_of_memory();
    } else if constexpr (std::is_same_v<Layout, RegisterLayout>) {
      Register record;
      if (!read_record<Layout>(record, children, first)) return false;
      if (!out_.add_register(record, children)) return in_.fail_out_of_memory();
    } else if constexpr (std::is_same_v<Layout, FieldLayout>) {
      Field record;
      if (!read_record<Layout>(record, children, first)) return false;
      if (!out_.add_field(record, children)) return in_.fail_out_of_memory();
    } else {
      FieldValue record;
      if (!read_record<Layout>(record, children, first)) return false;
      if (!out_.add_value(record)) return in_.fail_out_of_memory();
    }
    return true;
  }

  // The member at `index` in declaration order, for keys met out of order or in array form.
  template <class Layout, class Record>
  [[gnu::noinline]] bool read_member(Record& record, int index, std::uint32_t& children) {
    return read_member(record, index, children, std::make_index_sequence<Layout::fields.size()>());
  }

  template <class Record, std::size_t... I>
  [[gnu::always_inline]] bool read_member(Record& record, int index, std::uint32_t& children,
                                          std::index_sequence<I...>) {
    bool read = false;
    static_cast<void>(
        ((index == static_cast<int>(I) ? (read = read_member_at<I>(record, children), true)
                                       : false) ||
         ...));
    return read;
  }

  // Member I in declaration order: known when the document is read, so the keys that come in
  // order go straight to their value's reader.
  template <std::size_t I>
  [[gnu::always_inline]] bool read_member_at(HwioRecord& r, std::uint32_t& children) {
    if constexpr (I == 0)
      return read_text(r.name);
    else
      return read_list<PeripheralLayout>(children);
  }
  template <std::size_t I>
  [[gnu::always_inline]] bool read_member_at(Peripheral& r, std::uint32_t& children) {
    if constexpr (I == 0)
      return read_text(r.name);
    else if constexpr (I == 1)
      return read_unsigned(r.addr);
    else
      return read_list<RegisterLayout>(children);
  }
  template <std::size_t I>
  [[gnu::always_inline]] bool read_member_at(Register& r, std::uint32_t& children) {
    if constexpr (I == 0)
      return read_text(r.name);
    else if constexpr (I == 1)
      return read_unsigned(r.addr);
    else if constexpr (I == 2)
      return read_unsigned(r.offset);
    else if constexpr (I == 3)
      return read_unsigned(r.width);
    else if constexpr (I == 4)
      return read_unsigned(r.reset_value);
    else if constexpr (I == 5)
      return read_perm(r.perm);
    else
      return read_list<FieldLayout>(children);
  }
  template <std::size_t I>
  [[gnu::always_inline]] bool read_member_at(Field& r, std::uint32_t& children) {
    if constexpr (I == 0)
      return read_text(r.name);
    else if constexpr (I == 1)
      return read_unsigned(r.mask);
    else
      return read_list<FieldValueLayout>(children);
  }
  template <std::size_t I>
  [[gnu::always_inline]] bool read_member_at(FieldValue& r, std::uint32_t&) {
    if constexpr (I == 0)
      return read_text(r.name);
    else if constexpr (I == 1)
      return read_unsigned(r.value);
    else
      return read_bool(r.applied);
  }

  // ----- values ------------------------------------------------------------------------

  // A text field: decoded into the arena, where it stays.
  bool read_text(std::string_view& out) {
    const int c = in_.peek_token();
    if (c != '"') {
      if (c == kEof) return in_.fail_peek(kEofValue);
      return in_.fail_invalid_type("a string");
    }
    in_.advance();
    return in_.read_kept_string(out);
  }

  bool read_bool(bool& out) {
    static constexpr std::array<char, 5> kFalse{'f', 'a', 'l', 's', 'e'};
    static constexpr std::array<char, 4> kTrue{'t', 'r', 'u', 'e'};
    if (in_.skip_bytes(kFalse)) {
      out = false;
      return true;
    }
    if (in_.skip_bytes(kTrue)) {
      out = true;
      return true;
    }
    const int c = in_.peek_token();
    if (c == 't' || c == 'f') {
      in_.advance();
      out = c == 't';
      return out ? in_.expect_rest("rue") : in_.expect_rest("alse");
    }
    if (c == kEof) return in_.fail_peek(kEofValue);
    return in_.fail_invalid_type("a boolean");
  }

  // Inlined for the common number: digits right at the cursor, with room for reading them
  // by words.
  template <class T>
  [[gnu::always_inline]] bool read_unsigned(T& out) {
    if (in_.left() >= 16 && is_digit(static_cast<unsigned char>(in_.here()[0])) &&
        in_.read_plain_unsigned(out)) {
      return true;
    }
    return read_any_unsigned(out);
  }

  template <class T>
  [[gnu::noinline]] bool read_any_unsigned(T& out) {
    const int c = in_.peek_token();
    if (c != '-' && !is_digit(static_cast<unsigned char>(c))) {
      if (c == kEof) return in_.fail_peek(kEofValue);
      return in_.fail_invalid_type(unsigned_type_name<T>());
    }
    if (in_.read_plain_unsigned(out)) return true;
    Number number;
    if (!in_.read_number(number)) return false;
    if (number.kind == Number::Kind::Unsigned &&
        number.magnitude <= std::numeric_limits<T>::max()) {
      out = static_cast<T>(number.magnitude);
      return true;
    }
    return fail_number_for<T>(number);
  }

  // Negative and too large integers are invalid values; fractions, exponents and integers
  // beyond 64 bits are of the wrong type.
  template <class T>
  [[gnu::cold, gnu::noinline]] bool fail_number_for(const Number& number) {
    const char* problem = number.kind == Number::Kind::Float ? "invalid type: " : "invalid value: ";
    return in_.fail_here(problem + number.text() + ", expected " + unsigned_type_name<T>());
  }

  // A variant name as a string, or an object with the name as its only key and null as its
  // value.
  bool read_perm(RegisterPerm& out) {
    static constexpr std::array<char, 6> kRead{'"', 'R', 'e', 'a', 'd', '"'};
    static constexpr std::array<char, 7> kWrite{'"', 'W', 'r', 'i', 't', 'e', '"'};
    static constexpr std::array<char, 11> kReadWrite{'"', 'R', 'e', 'a', 'd', 'W',
                                                     'r', 'i', 't', 'e', '"'};
    if (in_.skip_bytes(kReadWrite)) {
      out = RegisterPerm::ReadWrite;
      return true;
    }
    if (in_.skip_bytes(kRead)) {
      out = RegisterPerm::Read;
      return true;
    }
    if (in_.skip_bytes(kWrite)) {
      out = RegisterPerm::Write;
      return true;
    }
    const int c = in_.peek_token();
    if (c == '"') {
      in_.advance();
      return read_perm_name(out);
    }
    if (c == '{') {
      in_.advance();
      return read_perm_object(out);
    }
    return in_.fail_peek(c == kEof ? kEofValue : kExpectedValue);
  }

  // After the opening quote of a variant name.
  bool read_perm_name(RegisterPerm& out) {
    std::string_view name;
    if (!in_.read_string(name)) return false;
    if (equals(name, "Read")) {
      out = RegisterPerm::Read;
    } else if (equals(name, "Write")) {
      out = RegisterPerm::Write;
    } else if (equals(name, "ReadWrite")) {
      out = RegisterPerm::ReadWrite;
    } else {
      return in_.fail_here("unknown variant `" + std::string(name) +
                           "`, expected one of `Read`, `Write`, `ReadWrite`");
    }
    return true;
  }

  // `{"Name": null}`, after the brace.
  bool read_perm_object(RegisterPerm& out) {
    int c = in_.peek_token();
    if (c == kEof) return in_.fail_peek(kEofObject);
    if (c == '}') return in_.fail_peek(kExpectedValue);
    if (c != '"') return in_.fail_peek(kKeyMustBeString);
    in_.advance();
    if (!read_perm_name(out) || !in_.read_colon()) return false;
    c = in_.peek_token();
    if (c == 'n') {
      in_.advance();
      if (!in_.expect_rest("ull")) return false;
    } else if (c == kEof) {
      return in_.fail_peek(kEofValue);
    } else {
      return in_.fail_invalid_type("unit");
    }
    c = in_.peek_token();
    if (c == '}') {
      in_.advance();
      return true;
    }
    // A second key or a trailing comma is reported before it.
    return in_.fail_here(c == kEof ? kEofObject : kExpectedValue);
  }

  Cursor in_;
  HwioBuilder& out_;
};

}  // namespace

Result<Hwio> parse_json(std::string_view document) {
  HwioBuilder builder;
  if (!builder.reserve(document.size())) return fail(os_error_text(ENOMEM));
  Reader reader(document, builder);
  std::string_view name;
  if (!reader.read_document(name)) return fail(reader.error_text());
  return std::move(builder).finish(name);
}

}  // namespace silkmap::parsers
