/*
 * Works out how the bytes of an XML document are encoded and gives them as UTF-8. Wide encodings
 * are recognised apart, from the first character alone. Utf8Text::read picks a rule from the
 * declared name and the validity of the bytes; a document that is already valid is only viewed,
 * otherwise convert() builds a new text by that rule. document_offset replays the same rule
 * through converted_length, so the lengths computed there must match what convert() appends. The
 * object holds a view of the document, whose bytes must outlive it.
 */
#include "description/svd/encoding.hpp"

#include <array>
#include <cstdint>

#include "description/diagnostics/log.hpp"
#include "description/text/position.hpp"
#include "description/text/trim.hpp"
#include "description/text/utf8.hpp"

namespace silkmap::parsers::svd {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined read as the C1
// controls of Latin-1, as browsers read them.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80 becomes U+20AC through the table; 0xB5 lies outside the table's range and is its own code
// point, as in Latin-1.
char32_t windows1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// Must agree with append_utf8 for every code point, or the offsets mapped back by document_offset
// drift.
std::size_t utf8_length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;  // nothing here lies past the BMP
}

// U+00B5 becomes C2 B5, and U+20AC becomes E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are
// 0x02 and the last six 0x2C.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ASCII letters only and independent of the locale, which is enough for encoding names.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The encoding the XML declaration names, or empty when there is none.
std::string_view declared_encoding(std::string_view document) {
  // The blank after `<?xml` is required so that another instruction such as `<?xml-stylesheet` is
  // not taken for the declaration.
  if (!document.starts_with("<?xml") || document.size() < 6 || !is_ascii_blank(document[5])) {
    return {};
  }
  const std::string_view declaration = document.substr(0, document.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  // 8 is the length of `encoding`; blanks may stand on both sides of the `=`.
  at += 8;
  while (at < declaration.size() && is_ascii_blank(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return {};
  ++at;
  while (at < declaration.size() && is_ascii_blank(declaration[at])) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const char quote = declaration[at];
  const std::size_t end = declaration.find(quote, at + 1);
  // The closing quote must be the same character as the opening one; without it the encoding
  // counts as undeclared.
  if (end == std::string_view::npos) return {};
  return declaration.substr(at + 1, end - at - 1);
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (const std::string_view known : names) {
    if (same_name(name, known)) return true;
  }
  return false;
}

// The code units of `document` read as `unit` bytes each, in one byte order.
std::uint32_t unit_at(std::string_view document, std::size_t at, std::size_t unit, bool big) {
  // The most significant byte is taken first: in little-endian order 3C 00 is read from its end,
  // 00 and then 3C, giving 0x3C. The caller makes sure that `unit` bytes are there from `at`.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < unit; ++i) {
    const auto byte = static_cast<unsigned char>(document[at + (big ? i : unit - 1 - i)]);
    value = (value << 8) | byte;
  }
  return value;
}

// Whether the first unit other than white space, past an optional byte-order mark, is `<`.
bool starts_with_tag(std::string_view document, std::size_t unit, bool big) {
  std::size_t at = 0;
  // A mark in the other byte order does not read as 0xFEFF, so it is not skipped and, not being
  // `<`, makes the answer false.
  if (document.size() >= unit && unit_at(document, 0, unit, big) == 0xFEFF) at = unit;
  // An incomplete unit at the end is never read; an empty or all-blank document gives false.
  for (; at + unit <= document.size(); at += unit) {
    const std::uint32_t c = unit_at(document, at, unit, big);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '<';
  }
  return false;
}

}  // namespace

std::string_view wide_xml_encoding(std::string_view document) {
  // UTF-32 first: `<` in UTF-32LE also starts as UTF-16LE `<` followed by a NUL.
  for (const bool big : {false, true}) {
    if (starts_with_tag(document, 4, big)) return "UTF-32";
  }
  for (const bool big : {false, true}) {
    if (starts_with_tag(document, 2, big)) return "UTF-16";
  }
  return {};
}

std::string wide_encoding_message(std::string_view encoding) {
  const std::string name(encoding);
  return "the file is " + name + "; hexlore reads UTF-8 (convert it with iconv -f " + name +
         " -t UTF-8)";
}

bool Utf8Text::read(std::string_view document, std::string& error) {
  document_ = document;
  std::string_view body = document;
  // The declaration is looked for at the very start, so the mark has to go first.
  if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
  const std::string_view declared = declared_encoding(body);
  if (declared.empty() || is_one_of(declared, {"UTF-8", "UTF8", "US-ASCII", "ASCII"})) {
    // Nothing is copied here: converted_ stays false and document_ is still the whole input,
    // byte-order mark included.
    if (is_valid_utf8(document)) return true;
    // The mark is itself valid UTF-8, so the invalid byte lies in `body` and `valid` is a position
    // inside it.
    const std::size_t valid = valid_utf8_prefix(body);
    rule_ = Rule::StrayBytes;
    if (hexlore::log::enabled(hexlore::log::Level::Debug)) {
      hexlore::log::debug(
          "warning: the file is not UTF-8{} (the byte 0x{:02x}); each byte that is not "
          "UTF-8 is read as Windows-1252",
          position_text(body, valid, ColumnCount::ThroughTheByte),
          static_cast<unsigned char>(body[valid]));
    }
  } else if (is_one_of(declared, {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "latin1", "latin-1"})) {
    rule_ = Rule::Latin1;
  } else if (is_one_of(declared, {"windows-1252", "cp1252"})) {
    rule_ = Rule::Windows1252;
  } else {
    error = "the file declares the encoding `" + std::string(declared) +
            "`; hexlore reads UTF-8, ISO-8859-1 and Windows-1252";
    return false;
  }
  // convert() reads both document_ and rule_, so they are set before it; from here on offsets
  // count from behind the mark.
  document_ = body;
  convert();
  return true;
}

// How many bytes of text the document's bytes from `at` make, and how many of them
// (`consumed`) they are.
std::size_t Utf8Text::converted_length(std::size_t at, std::size_t& consumed) const {
  // `at` must lie inside the document, since the byte there is read at once.
  const auto* p = reinterpret_cast<const unsigned char*>(document_.data()) + at;
  consumed = 1;
  if (*p < 0x80) return 1;
  switch (rule_) {
    case Rule::StrayBytes: {
      // A length of 0 means no valid sequence starts here, and the single byte is read as
      // Windows-1252. So C3 A9 consumes 2 bytes and makes 2, while a lone 0x80 consumes 1 and
      // makes 3.
      const std::size_t length = utf8_sequence_length(
          p, reinterpret_cast<const unsigned char*>(document_.data()) + document_.size());
      if (length > 0) {
        consumed = length;
        return length;
      }
      return utf8_length(windows1252(*p));
    }
    case Rule::Latin1:
      // Latin-1 bytes from 0x80 to 0xFF are code points below 0x800, hence two bytes each.
      return 2;
    case Rule::Windows1252:
    case Rule::AsIs:
      break;
  }
  return utf8_length(windows1252(*p));
}

void Utf8Text::convert() {
  converted_ = true;
  // An eighth more leaves room for bytes that grow; a text that needs more makes the string
  // reallocate.
  text_.reserve(document_.size() + document_.size() / 8);
  for (std::size_t at = 0; at < document_.size();) {
    const auto byte = static_cast<unsigned char>(document_[at]);
    std::size_t consumed = 1;
    if (byte < 0x80) {
      text_ += static_cast<char>(byte);
    } else if (rule_ == Rule::Latin1) {
      append_utf8(text_, byte);
    } else {
      converted_length(at, consumed);
      // Bytes from 0x80 up start no one-byte sequence, so more than one consumed byte marks a
      // valid sequence. Under Windows1252 `consumed` stays 1 and each byte is mapped.
      if (consumed > 1) {
        text_.append(document_.substr(at, consumed));  // a valid sequence, kept
      } else {
        append_utf8(text_, windows1252(byte));
      }
    }
    at += consumed;
  }
}

// Walks from the start on each call. With `a`, 0x80, `b` read as Windows-1252, the text is 1 + 3 +
// 1 bytes, and offset 4 stops after two document bytes, at `b`. An offset inside a converted
// character gives the position after it, and one past the end gives the document's size.
std::size_t Utf8Text::document_offset(std::size_t offset) const {
  if (!converted_) return offset;
  std::size_t at = 0;
  for (std::size_t made = 0; at < document_.size() && made < offset;) {
    std::size_t consumed = 1;
    made += converted_length(at, consumed);
    at += consumed;
  }
  return at;
}

}  // namespace silkmap::parsers::svd
