/*
 * Builds a tree of values from JSON text by recursive descent over a cursor. The next token's
 * first character picks the kind, and arrays and objects call back into the same reader for their
 * items. The first failure unwinds through every level as false, and the message is then taken
 * from the cursor.
 */
#include "json_value.hpp"

#include "description/json/cursor.hpp"

namespace hexlore::testing {

namespace {

using silkmap::parsers::json::Cursor;
using silkmap::parsers::json::Number;

bool read_value(Cursor& cursor, JsonValue& out);

bool read_string(Cursor& cursor, std::string& out) {
  cursor.advance();  // the opening quote
  std::string_view text;
  if (!cursor.read_string(text)) return false;
  // Copied, so the finished value does not depend on buffers that end with the parse.
  out = std::string(text);
  return true;
}

// The items or members after the opening bracket, up to and with the closing one.
template <class ReadOne>
bool read_sequence(Cursor& cursor, char close, ReadOne read_one) {
  cursor.advance();
  // Only here may the closing bracket come without an item before it: after a comma `read_one`
  // must succeed, so `{"a":1,}` fails at the key check.
  if (cursor.peek_token() == close) {
    cursor.advance();
    return true;
  }
  for (;;) {
    if (!read_one()) return false;
    const int next = cursor.peek_token();
    cursor.advance();
    if (next == close) return true;
    if (next != ',') return cursor.fail_here(std::string_view("expected `,` or a closing bracket"));
  }
}

// `out` may be an element of its parent's `items`; it stays valid because the parent adds nothing
// more until this call returns.
bool read_value(Cursor& cursor, JsonValue& out) {
  switch (cursor.peek_token()) {
    case 'n':
      cursor.advance();
      out.kind = JsonValue::Kind::Null;
      return cursor.expect_rest("ull");
    case 't':
    case 'f': {
      const bool truth = cursor.peek() == 't';
      cursor.advance();
      out.kind = JsonValue::Kind::Bool;
      out.boolean = truth;
      return truth ? cursor.expect_rest("rue") : cursor.expect_rest("alse");
    }
    case '"':
      out.kind = JsonValue::Kind::String;
      return read_string(cursor, out.text);
    case '[':
      out.kind = JsonValue::Kind::Array;
      return read_sequence(cursor, ']',
                           [&] { return read_value(cursor, out.items.emplace_back()); });
    case '{':
      out.kind = JsonValue::Kind::Object;
      return read_sequence(cursor, '}', [&] {
        if (cursor.peek_token() != '"') {
          return cursor.fail_here(std::string_view("key must be a string"));
        }
        // Name and value are appended in step, which keeps `names[i]` paired with `items[i]` for
        // `find`.
        return read_string(cursor, out.names.emplace_back()) && cursor.read_colon() &&
               read_value(cursor, out.items.emplace_back());
      });
    default: {
      Number number;
      if (!cursor.read_number(number)) return false;
      if (number.kind == Number::Kind::Negative) {
        return cursor.fail_here(std::string_view("not an unsigned integer"));
      }
      out.kind = JsonValue::Kind::Number;
      if (number.kind == Number::Kind::Float) {
        out.real = number.real;
      } else {
        out.number = number.magnitude;
      }
      return true;
    }
  }
}

}  // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  // Repeated names are all kept in the object, and the first one is found.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == key) return &items[i];
  }
  return nullptr;
}

std::vector<std::string> JsonValue::keys() const {
  return names;
}

std::optional<JsonValue> parse_json_value(std::string_view document, std::string* error) {
  // Working space for the cursor, which must live until parsing ends; the extra byte keeps it
  // non-empty for an empty document.
  std::string arena(document.size() + 1, '\0');
  Cursor cursor(document, arena.data(), arena.data() + arena.size());
  JsonValue value;
  bool ok = read_value(cursor, value);
  // A complete value must also end the document: `1 2` reads the 1, then fails here.
  if (ok && cursor.peek_token() != silkmap::parsers::json::kEof) {
    ok = cursor.fail_here(std::string_view("trailing characters"));
  }
  if (!ok) {
    if (error != nullptr) *error = cursor.error_text();
    return std::nullopt;
  }
  return value;
}

}  // namespace hexlore::testing
