#include "description/svd/outline_reader.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes of names in ASCII: letters, `_` and `:` start a name, digits, `-` and `.` go on
// with one. pugixml takes every byte past ASCII as a name byte too; such names are declined.
constexpr std::uint8_t kContinues = 1;
constexpr std::uint8_t kStarts = 2;
constexpr std::uint8_t kColon = 4;  // the end of a namespace prefix
constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  for (int c = 'a'; c <= 'z'; ++c) bytes[static_cast<std::size_t>(c)] = kStarts | kContinues;
  for (int c = 'A'; c <= 'Z'; ++c) bytes[static_cast<std::size_t>(c)] = kStarts | kContinues;
  for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = kContinues;
  bytes['_'] = kStarts | kContinues;
  bytes[':'] = kStarts | kContinues | kColon;
  bytes['-'] = bytes['.'] = kContinues;
  return bytes;
}();

bool starts_name(char c) {
  return (kNameBytes[static_cast<unsigned char>(c)] & kStarts) != 0;
}
bool continues_name(char c) {
  return (kNameBytes[static_cast<unsigned char>(c)] & kContinues) != 0;
}

// The first byte in [p, end) that is one of the three, or end.
template <char A, char B, char C>
const char* find_any(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(A);
  const __m128i b = _mm_set1_epi8(B);
  const __m128i c = _mm_set1_epi8(C);
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, a), _mm_cmpeq_epi8(block, b)), _mm_cmpeq_epi8(block, c));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  while (p < end && *p != A && *p != B && *p != C) ++p;
  return p;
}

// Indentation comes in runs of a line break and a dozen blanks or so.
const char* skip_space_run(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
    const auto other = static_cast<unsigned>(_mm_movemask_epi8(space)) ^ 0xFFFFu;
    if (other != 0) return p + std::countr_zero(other);
    p += 16;
  }
#endif
  while (p < end && is_ascii_blank(*p)) ++p;
  return p;
}

// Mostly there is none, or it is indentation.
[[gnu::always_inline]] inline const char* skip_space(const char* p, const char* end) {
  return p == end || !is_ascii_blank(*p) ? p : skip_space_run(p, end);
}

// Past the name that starts at `p`, noting whether it has a namespace prefix. Names are
// letters and digits almost all through: sixteen bytes are tested for those at once, and
// the other bytes of names one at a time.
const char* name_end(const char* p, const char* end, bool& prefixed) {
  std::uint8_t bytes = 0;
  for (;;) {
#if defined(__SSE2__)
    while (end - p >= 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i zero = _mm_setzero_si128();
      // Saturating: at or below the bound exactly where subtracting it leaves nothing.
      const __m128i letter = _mm_cmpeq_epi8(
          _mm_subs_epu8(_mm_sub_epi8(_mm_or_si128(block, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')),
                        _mm_set1_epi8('z' - 'a')),
          zero);
      const __m128i digit = _mm_cmpeq_epi8(
          _mm_subs_epu8(_mm_sub_epi8(block, _mm_set1_epi8('0')), _mm_set1_epi8('9' - '0')), zero);
      const auto other =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, digit))) ^ 0xFFFFu;
      if (other != 0) {
        p += std::countr_zero(other);
        break;
      }
      p += 16;
    }
#endif
    // Most names end at `>` or a blank.
    if (p == end || *p == '>' || *p == ' ') break;
    const std::uint8_t byte = kNameBytes[static_cast<unsigned char>(*p)];
    if ((byte & kContinues) == 0) break;
    bytes |= byte;
    ++p;
  }
  prefixed = (bytes & kColon) != 0;
  return p;
}

std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether the `length` bytes at `a` and `b` are the same; both may be read 16 bytes far.
bool same_name(const char* a, const char* b, std::size_t length) {
  if (length > 16 || std::endian::native != std::endian::little) {
    return std::memcmp(a, b, length) == 0;
  }
  const std::uint64_t low = load_word(a) ^ load_word(b);
  const std::uint64_t high = load_word(a + 8) ^ load_word(b + 8);
  const auto ones = [](std::size_t bytes) {
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
  };
  return (low & ones(length)) == 0 && (high & ones(length > 8 ? length - 8 : 0)) == 0;
}

void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Escape { Decoded, Kept, NoCharacter };

// The escape at the start of `text` (its `&`), decoded onto `out` with `length` its bytes;
// Kept when it is none, as pugixml keeps such text. A reference is `&#` and decimal digits
// or `&#x` and hex digits, then `;`.
Escape escape_at(std::string_view text, std::string& out, std::size_t& length) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed = {
      {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
  if (text.size() < 2 || text[1] != '#') {
    for (const auto& [name, c] : kNamed) {
      if (text.starts_with(name)) {
        out += c;
        length = name.size();
        return Escape::Decoded;
      }
    }
    return Escape::Kept;
  }
  const bool hex = text.size() > 2 && text[2] == 'x';
  std::size_t i = hex ? 3 : 2;
  const std::size_t digits = i;
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] != ';'; ++i) {
    const int digit =
        hex ? hex_value(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return Escape::Kept;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > 0x10FFFF) return Escape::NoCharacter;
  }
  if (i == digits || i == text.size()) return Escape::Kept;
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return Escape::NoCharacter;
  append_utf8(out, static_cast<std::uint32_t>(value));
  length = i + 1;
  return Escape::Decoded;
}

// `raw` with its escapes decoded, then without the white space around it; false for a
// reference to no Unicode character.
bool decode(std::string_view raw, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t amp = raw.find('&', at);
    out.append(raw.substr(at, amp == std::string_view::npos ? amp : amp - at));
    if (amp == std::string_view::npos) break;
    std::size_t length = 0;
    switch (escape_at(raw.substr(amp), out, length)) {
      case Escape::Decoded:
        at = amp + length;
        break;
      case Escape::Kept:
        out += '&';
        at = amp + 1;
        break;
      case Escape::NoCharacter:
        return false;
    }
  }
  return true;
}

class Reader {
 public:
  Reader(std::string_view text, bool descriptions, bool facts, Outline& out)
      : p_(text.data()),
        end_(text.data() + text.size()),
        left_out_(left_out(descriptions, facts)),
        out_(out) {}

  OutlineReading read() {
    if (std::string_view(p_, static_cast<std::size_t>(end_ - p_)).starts_with(kByteOrderMark)) {
      p_ += kByteOrderMark.size();
    }
    if (!out_.reserve(static_cast<std::size_t>(end_ - p_) / 32 + 16))
      return OutlineReading::OutOfMemory;
    try {
      stack_.reserve(64);
    } catch (const std::bad_alloc&) {
      return OutlineReading::OutOfMemory;
    }
    // Before the root: white space, comments and processing instructions.
    for (;;) {
      p_ = skip_space(p_, end_);
      if (end_ - p_ < 2 || *p_ != '<') return OutlineReading::Declined;
      if (starts_name(p_[1])) break;
      if (!markup()) return OutlineReading::Declined;
    }
    if (const OutlineReading r = start_tag(); r != OutlineReading::Read) return r;
    while (!stack_.empty()) {
      if (const OutlineReading r = content(); r != OutlineReading::Read) return r;
    }
    // After it, the same.
    for (;;) {
      p_ = skip_space(p_, end_);
      if (p_ == end_) return OutlineReading::Read;
      if (end_ - p_ < 2 || *p_ != '<' || !markup()) return OutlineReading::Declined;
    }
  }

 private:
  enum class Mode : std::uint8_t { Elements, Text, HasText, Skip };
  struct Open {
    const char* name;
    std::size_t length;
    Node node;
    Mode mode;
    TagSet kept;  // the tags kept inside
  };

  static constexpr OutlineReading kDeclined = OutlineReading::Declined;

  // From inside an element to past the next tag, section, comment or instruction in it.
  OutlineReading content() {
    p_ = skip_space(p_, end_);
    if (p_ == end_) return kDeclined;
    if (*p_ != '<') {
      if (const OutlineReading r = character_data(); r != OutlineReading::Read) return r;
    }
    if (end_ - p_ < 2) return kDeclined;
    const char next = p_[1];
    if (next == '/') return end_tag() ? OutlineReading::Read : kDeclined;
    if (starts_name(next)) return start_tag();
    if (next == '!' && end_ - p_ >= 9 && std::memcmp(p_ + 2, "[CDATA[", 7) == 0) return cdata();
    return markup() ? OutlineReading::Read : kDeclined;
  }

  // A run of character data, from a byte other than white space to the next `<`.
  OutlineReading character_data() {
    const char* start = p_;
    bool escapes = false;
    for (;;) {
      p_ = find_any<'<', '&', '\0'>(p_, end_);
      if (p_ == end_ || *p_ == '\0') return kDeclined;
      if (*p_ == '<') break;
      escapes = true;
      ++p_;
    }
    Open& open = stack_.back();
    if (open.mode != Mode::Text) return OutlineReading::Read;
    open.mode = Mode::HasText;
    const std::string_view raw(start, static_cast<std::size_t>(p_ - start));
    if (!escapes) {
      return out_.set_text(open.node, trim_xml_space(raw)) ? OutlineReading::Read
                                                           : OutlineReading::OutOfMemory;
    }
    return keep_decoded(open.node, raw, false);
  }

  // `raw` decoded, as the text of `node` or its derivedFrom.
  OutlineReading keep_decoded(Node node, std::string_view raw, bool derived) {
    try {
      if (!decode(raw, decoded_)) return kDeclined;
    } catch (const std::bad_alloc&) {
      return OutlineReading::OutOfMemory;
    }
    const std::string_view text = trim_xml_space(decoded_);
    const bool kept =
        derived ? out_.set_derived_from(node, text, false) : out_.keep_text(node, text);
    return kept ? OutlineReading::Read : OutlineReading::OutOfMemory;
  }

  OutlineReading cdata() {
    const char* start = p_ + 9;
    const char* close = find_close<']', ']'>(start);
    if (close == nullptr) return kDeclined;
    p_ = close + 3;
    Open& open = stack_.back();
    if (open.mode != Mode::Text) return OutlineReading::Read;
    open.mode = Mode::HasText;
    const std::string_view text(start, static_cast<std::size_t>(close - start));
    return out_.set_text(open.node, trim_xml_space(text)) ? OutlineReading::Read
                                                          : OutlineReading::OutOfMemory;
  }

  // The first `AB>` (or with no B, `A>`) at or after `p`, or nullptr when a NUL or the end
  // comes first.
  template <char A, char B = '\0'>
  const char* find_close(const char* p) const {
    constexpr std::ptrdiff_t kLength = B == '\0' ? 2 : 3;
    for (;;) {
      p = find_any<A, '\0', '\0'>(p, end_);
      if (p == end_ || *p == '\0') return nullptr;
      if (end_ - p >= kLength && (kLength == 2 ? p[1] == '>' : p[1] == B && p[2] == '>')) return p;
      ++p;
    }
  }

  // A comment or a processing instruction (the XML declaration too), skipped.
  bool markup() {
    if (p_[1] == '?') {
      const char* target = p_ + 2;
      if (target == end_ || !starts_name(*target)) return false;
      const char* q = target + 1;
      while (q < end_ && continues_name(*q)) ++q;
      const char* close = find_close<'?'>(q);
      if (close == nullptr) return false;
      p_ = close + 2;
      return true;
    }
    if (end_ - p_ >= 4 && p_[1] == '!' && p_[2] == '-' && p_[3] == '-') {
      const char* close = find_close<'-', '-'>(p_ + 4);
      if (close == nullptr) return false;
      p_ = close + 3;
      return true;
    }
    return false;
  }

  OutlineReading start_tag() {
    const char* name = p_ + 1;
    bool prefixed = false;
    const char* q = name_end(name, end_, prefixed);
    if (q == end_) return kDeclined;
    const std::size_t length = static_cast<std::size_t>(q - name);
    Open open{name, length, kNoNode, Mode::Skip, 0};
    if (!place(open, prefixed)) return OutlineReading::OutOfMemory;
    p_ = q;
    for (;;) {
      const char c = *p_;
      if (c == '>') {
        ++p_;
        if (open.mode != Mode::Elements) {
          if (const char* past = plain_text_element(open)) {
            p_ = past;
            return OutlineReading::Read;
          }
        }
        try {
          stack_.push_back(open);
        } catch (const std::bad_alloc&) {
          return OutlineReading::OutOfMemory;
        }
        return OutlineReading::Read;
      }
      if (c == '/') {
        if (end_ - p_ < 2 || p_[1] != '>') return kDeclined;
        p_ += 2;
        if (open.mode == Mode::Elements) out_.close(open.node);
        return OutlineReading::Read;
      }
      if (!is_ascii_blank(c)) return kDeclined;
      p_ = skip_space(p_, end_);
      if (p_ == end_) return kDeclined;
      if (*p_ == '>' || *p_ == '/') continue;
      if (!starts_name(*p_)) return kDeclined;
      if (const OutlineReading r = attribute(open); r != OutlineReading::Read) return r;
      if (p_ == end_) return kDeclined;
    }
  }

  // Most elements are a text and their end tag, `<name>UART0</name>`: read at once, without a
  // place on the stack. Past the end tag, or nullptr for any other content.
  const char* plain_text_element(const Open& open) {
    const char* start = p_;
    const char* close = find_any<'<', '&', '\0'>(start, end_);
    if (close == end_ || *close != '<' || end_ - close < 2 || close[1] != '/') return nullptr;
    const char* name = close + 2;
    const auto room = static_cast<std::size_t>(end_ - name);
    if (room < open.length + 1 || name[open.length] != '>' ||
        !(room >= 16 ? same_name(name, open.name, open.length)
                     : std::memcmp(name, open.name, open.length) == 0)) {
      return nullptr;
    }
    if (open.mode == Mode::Text) {
      const std::string_view text =
          trim_xml_space(std::string_view(start, static_cast<std::size_t>(close - start)));
      if (!text.empty() && !out_.set_text(open.node, text)) return nullptr;
    }
    return name + open.length + 1;
  }

  // Where the element opening now goes: the root, an element of the outline under one that
  // holds elements, or nowhere.
  bool place(Open& open, bool prefixed) {
    const std::string_view name(open.name, open.length);
    if (stack_.empty()) {
      open.mode = Mode::Elements;
      open.kept = kept_inside(Tag::Device);
      open.node = out_.open(Tag::Device, kNoNode);
      return open.node != kNoNode && out_.set_root_name(name, true);
    }
    const Open& parent = stack_.back();
    const Tag tag = tag_of(prefixed ? name.substr(name.rfind(':') + 1) : name);
    if (((parent.kept >> static_cast<unsigned>(tag)) & 1) == 0) return true;
    if (holds_elements(tag)) {
      open.mode = Mode::Elements;
      open.kept = kept_inside(tag);
      open.node = out_.open(tag, parent.node);
    } else {
      open.mode = Mode::Text;
      open.node = out_.add_text_element(tag);
    }
    return open.node != kNoNode;
  }

  TagSet kept_inside(Tag tag) const { return kept_in(tag) & ~left_out_; }

  // `name="value"` or with single quotes, white space around the `=`; the first derivedFrom
  // of an element of the outline is kept.
  OutlineReading attribute(Open& open) {
    const char* name = p_;
    const char* q = name + 1;
    while (q < end_ && continues_name(*q)) ++q;
    const std::string_view attribute_name(name, static_cast<std::size_t>(q - name));
    q = skip_space(q, end_);
    if (q == end_ || *q != '=') return kDeclined;
    q = skip_space(q + 1, end_);
    if (q == end_ || (*q != '"' && *q != '\'')) return kDeclined;
    const char quote = *q;
    const char* value = q + 1;
    bool escapes = false;
    for (q = value;; ++q) {
      q = quote == '"' ? find_any<'"', '&', '\0'>(q, end_) : find_any<'\'', '&', '\0'>(q, end_);
      if (q == end_ || *q == '\0') return kDeclined;
      if (*q == quote) break;
      escapes = true;
    }
    p_ = q + 1;
    if (open.mode != Mode::Elements || attribute_name != "derivedFrom" || out_.derives(open.node)) {
      return OutlineReading::Read;
    }
    const std::string_view raw(value, static_cast<std::size_t>(q - value));
    if (escapes) return keep_decoded(open.node, raw, true);
    return out_.set_derived_from(open.node, trim_xml_space(raw), true)
               ? OutlineReading::Read
               : OutlineReading::OutOfMemory;
  }

  // `</name>` of the element open last, white space before the `>`.
  bool end_tag() {
    const Open& open = stack_.back();
    const char* q = p_ + 2;
    // The start tag lies before: its name can be read as far as this one.
    const auto room = static_cast<std::size_t>(end_ - q);
    if (room < open.length || !(room >= 16 ? same_name(q, open.name, open.length)
                                           : std::memcmp(q, open.name, open.length) == 0)) {
      return false;
    }
    q += open.length;
    if (q == end_ || *q != '>') q = skip_space(q, end_);
    if (q == end_ || *q != '>') return false;
    p_ = q + 1;
    if (open.mode == Mode::Elements) out_.close(open.node);
    stack_.pop_back();
    return true;
  }

  const char* p_;
  const char* const end_;
  const TagSet left_out_;
  Outline& out_;
  std::vector<Open> stack_;
  std::string decoded_;
};

}  // namespace

OutlineReading read_outline(std::string_view text, bool descriptions, Outline& out, bool facts) {
  return Reader(text, descriptions, facts, out).read();
}

}  // namespace silkmap::parsers::svd
