// Writing JSON: strings escaped as JSON requires, for the json view of decoded registers and
// of the register listing. The view writes into bytes it has made room for beforehand, so that
// no byte of a long run goes through a capacity check of its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace hexlore {

class JsonCursor {
 public:
  explicit JsonCursor(char* at) : at_(at) {}

  // The most bytes put_string writes for `text`: every byte escaped as "\u00XX", and quotes.
  static constexpr std::size_t string_bound(std::string_view text) { return 6 * text.size() + 2; }

  void put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void put(char c) { *at_++ = c; }

  // `text` in double quotes: '"', '\' and the bytes below 0x20 escaped ("\n", "\u001b"...),
  // everything else as it is. With `for_terminal`, DEL and the C1 controls U+0080 to U+009F
  // are escaped too ("\u009b"), so that no control character reaches a terminal; the JSON
  // means the same.
  void put_string(std::string_view text, bool for_terminal);

  char* at() const { return at_; }

 private:
  char* at_;
};

// Appends at most `bound` bytes to `out`, written by `write(JsonCursor&)`.
template <typename Write>
void append_json(std::string& out, std::size_t bound, Write&& write) {
  const std::size_t start = out.size();
  out.resize(start + bound);
  JsonCursor cursor(out.data() + start);
  write(cursor);
  out.resize(static_cast<std::size_t>(cursor.at() - out.data()));
}

}  // namespace hexlore
