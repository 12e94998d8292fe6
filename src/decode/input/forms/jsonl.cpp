#include "decode/input/forms/jsonl.hpp"

#include <array>
#include <optional>
#include <string>

#include "decode/input/dump_lines.hpp"
#include "description/json/cursor.hpp"
#include "description/json/quoted_text.hpp"
#include "description/text/digits.hpp"

namespace hexlore {

namespace {

namespace json = silkmap::parsers::json;
using json::Cursor;
using json::kEof;
using silkmap::parsers::fail;

constexpr std::string_view kName = "jsonl";
constexpr std::size_t kMostDigits = 16;

// What a record gave for one of the keys that are read; the others are passed over.
struct Member {
  enum class Kind : std::uint8_t { Absent, Text, Null, Other };
  Kind kind = Kind::Absent;
  std::string_view text;  // of Text
};

struct Record {
  Member address;
  Member value;
  Member after;
};

struct Key {
  std::string_view name;
  Member Record::*member;
};

constexpr std::array<Key, 3> kKeys{{
    {"address", &Record::address},
    {"value", &Record::value},
    {"after", &Record::after},
}};

const Key* key_named(std::string_view name) {
  for (const Key& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

char closing(char opening) {
  return opening == '{' ? '}' : ']';
}

// A key and its colon, at the opening quote.
bool read_key(Cursor& cursor, std::string_view& key) {
  const int c = cursor.peek_token();
  if (c != '"') return cursor.fail_peek(c == kEof ? json::kEofObject : json::kKeyMustBeString);
  cursor.advance();
  return cursor.read_string(key) && cursor.read_colon();
}

bool skip_key(Cursor& cursor) {
  std::string_view key;
  return read_key(cursor, key);
}

// A value that holds no other: a string, a number or a literal.
bool skip_scalar(Cursor& cursor, int c) {
  switch (c) {
    case '"':
      cursor.advance();
      return cursor.skip_string();
    case 'n':
      cursor.advance();
      return cursor.expect_rest("ull");
    case 't':
      cursor.advance();
      return cursor.expect_rest("rue");
    case 'f':
      cursor.advance();
      return cursor.expect_rest("alse");
    case kEof:
      return cursor.fail_peek(json::kEofValue);
    default:
      break;
  }
  if (c != '-' && !json::is_digit(static_cast<unsigned char>(c))) {
    return cursor.fail_peek(json::kExpectedValue);
  }
  json::Number number;
  return cursor.read_number(number);
}

// After an element of the innermost open bracket: closes brackets until one goes on with a
// comma; `done` is set when the last one closed.
bool close_brackets(Cursor& cursor, std::string& open, bool& done) {
  while (!open.empty()) {
    const char frame = open.back();
    const int c = cursor.peek_token();
    if (c == ',') {
      cursor.advance();
      return frame == '[' || skip_key(cursor);
    }
    if (c == closing(frame)) {
      cursor.advance();
      open.pop_back();
      continue;
    }
    if (c == kEof) return cursor.fail_peek(frame == '[' ? json::kEofList : json::kEofObject);
    return cursor.fail_peek(frame == '[' ? json::kExpectedListCommaOrEnd
                                         : json::kExpectedObjectCommaOrEnd);
  }
  done = true;
  return true;
}

// Passes over one value of any depth, such as the rows of a register. The open brackets go
// on `open`, whose room the reader keeps from line to line.
bool skip_value(Cursor& cursor, std::string& open) {
  open.clear();
  for (bool done = false; !done;) {
    const int c = cursor.peek_token();
    if (c == '{' || c == '[') {
      cursor.advance();
      const char opening = static_cast<char>(c);
      if (cursor.peek_token() != closing(opening)) {
        open.push_back(opening);
        if (opening == '{' && !skip_key(cursor)) return false;
        continue;
      }
      cursor.advance();
    } else if (!skip_scalar(cursor, c)) {
      return false;
    }
    if (!close_brackets(cursor, open, done)) return false;
  }
  return true;
}

bool read_member(Cursor& cursor, Member& member, std::string& open) {
  const int c = cursor.peek_token();
  if (c == '"') {
    cursor.advance();
    member.kind = Member::Kind::Text;
    return cursor.read_kept_string(member.text);
  }
  if (c == 'n') {
    cursor.advance();
    member.kind = Member::Kind::Null;
    return cursor.expect_rest("ull");
  }
  member.kind = Member::Kind::Other;
  return skip_value(cursor, open);
}

// One key and its value; the value of a key of interest goes into `record`, which has none
// yet, or `twice` names it.
bool read_entry(Cursor& cursor, Record& record, std::string& open, std::string_view& twice) {
  std::string_view name;
  if (!read_key(cursor, name)) return false;
  const Key* key = key_named(name);
  if (key == nullptr) return skip_value(cursor, open);
  Member& member = record.*key->member;
  if (member.kind != Member::Kind::Absent) {
    twice = key->name;
    return false;
  }
  return read_member(cursor, member, open);
}

// The entries of an object after its "{", up to and with its "}".
bool read_entries(Cursor& cursor, Record& record, std::string& open, std::string_view& twice) {
  if (cursor.peek_token() == '}') {
    cursor.advance();
    return true;
  }
  for (;;) {
    if (!read_entry(cursor, record, open, twice)) return false;
    const int c = cursor.peek_token();
    if (c == '}') {
      cursor.advance();
      return true;
    }
    if (c != ',') {
      return cursor.fail_peek(c == kEof ? json::kEofObject : json::kExpectedObjectCommaOrEnd);
    }
    cursor.advance();
    if (cursor.peek_token() == '}') return cursor.fail_peek(json::kTrailingComma);
  }
}

// The one object of the line, its keys of interest into `record`. False with the cursor's
// error, or with `twice` set to the key a record gave twice.
bool read_object(Cursor& cursor, Record& record, std::string& open, std::string_view& twice) {
  cursor.peek_token();
  cursor.advance();  // the "{" that the line was claimed for
  if (!read_entries(cursor, record, open, twice)) return false;
  if (cursor.peek_token() != kEof) return cursor.fail_peek(json::kTrailingCharacters);
  return true;
}

// The cursor's error, at a column of the line: a line has no line of its own to name.
std::string cursor_reason(const Cursor& cursor) {
  std::string text = cursor.error_text();
  constexpr std::string_view kFirstLine = " at line 1 column ";
  if (const std::size_t at = text.rfind(kFirstLine); at != std::string::npos) {
    text.replace(at, kFirstLine.size(), " at column ");
  }
  return text;
}

// "0x" and 1 to 16 hexadecimal digits, as the json view writes an address and a value.
std::optional<Word> hex_text(std::string_view text) {
  if (!text.starts_with("0x")) return std::nullopt;
  const std::string_view digits = text.substr(2);
  Word value = 0;
  const std::size_t read = silkmap::parsers::read_leading_digits(digits, 16, kMostDigits, value);
  if (read == 0 || read != digits.size()) return std::nullopt;
  return value;
}

Result<Word> hex_member(const Member& member, std::string_view key) {
  const std::string what = "its " + std::string(key);
  if (member.kind != Member::Kind::Text) {
    return fail(what + " is not a string of 0x and 1 to 16 hexadecimal digits");
  }
  if (const std::optional<Word> value = hex_text(member.text)) return *value;
  return fail(what + " " + silkmap::parsers::quoted_text(quoted_line(member.text)) +
              " is not 0x and 1 to 16 hexadecimal digits");
}

// The register value a record gives: that of its "after" when it has one, else its "value".
LineResult take_record(const Record& record, DumpSink& sink) {
  if (record.address.kind == Member::Kind::Absent) return fail("it has no address");
  Result<Word> address = hex_member(record.address, "address");
  if (!address) return pass_on(std::move(address));
  std::optional<Word> value;
  if (record.value.kind != Member::Kind::Absent) {
    Result<Word> read = hex_member(record.value, "value");
    if (!read) return pass_on(std::move(read));
    value = *read;
  }
  if (record.after.kind == Member::Kind::Null) return {};
  if (record.after.kind != Member::Kind::Absent) {
    Result<Word> read = hex_member(record.after, "after");
    if (!read) return pass_on(std::move(read));
    value = *read;
  }
  if (!value) return fail("it has neither a value nor an after");
  sink.pair(AddrVal{*address, *value});
  return {};
}

class JsonlReader final : public FormReader {
 public:
  // A line whose first character that is not blank opens an object: no other form has one.
  bool claims(std::string_view line) const override {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first != std::string_view::npos && line[first] == '{';
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (!claims(line)) return misfit(kName);
    // The cursor decodes strings into room as large as the line.
    if (text_.size() < line.size()) text_.resize(line.size());
    Cursor cursor(line, text_.data(), text_.data() + text_.size());
    Record record;
    std::string_view twice;
    if (!read_object(cursor, record, open_, twice)) {
      if (!twice.empty()) return fail("it gives its " + std::string(twice) + " twice");
      return fail(cursor_reason(cursor));
    }
    return take_record(record, sink);
  }

 private:
  std::string text_;
  std::string open_;
};

}  // namespace

std::unique_ptr<FormReader> jsonl_reader() {
  return std::make_unique<JsonlReader>();
}

}  // namespace hexlore
