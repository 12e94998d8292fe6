// Reading JSON text back into values, for tests that check what the tool writes as JSON: any
// document, through the description reader's strict tokenizer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hexlore::testing {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint64_t number = 0;  // an unsigned integer; the tool writes no negative ones
  double real = 0;           // a number with a fraction (a trace's seconds); `number` is 0
  std::string text;
  std::vector<JsonValue> items;    // Array; an Object's member values, in document order
  std::vector<std::string> names;  // Object: the member names, one per item

  // The member named `key`; nullptr when there is none or this is no object.
  const JsonValue* find(std::string_view key) const;
  // The members' keys in order.
  std::vector<std::string> keys() const;
};

// One whole document; nothing when it is not valid JSON (the reader's message in `error`).
std::optional<JsonValue> parse_json_value(std::string_view document, std::string* error = nullptr);

}  // namespace hexlore::testing
