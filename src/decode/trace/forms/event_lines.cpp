/*
 * Reads a line word by word from left to right, so the first word decides whether a time precedes
 * the operation. A word that does not fit fails the whole line; success yields one access whose
 * time still points into the caller's text.
 */
#include "decode/trace/forms/event_lines.hpp"

#include "decode/trace/trace_scan.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using namespace trace_scan;

constexpr const char* kShape = "it is not [TIME] r|w ADDR VALUE [SIZE]";

bool is_op(std::string_view word) {
  return word == "r" || word == "w";
}

}  // namespace

TraceLine read_event_line(std::string_view line) {
  Words words(line);
  TraceAccess access;
  std::string_view op = words.next();
  if (!is_op(op)) {
    if (!is_seconds(op)) return fail(kShape);
    access.time = op;
    op = words.next();
    if (!is_op(op)) return fail(kShape);
  }
  access.write = op == "w";
  const std::optional<Word> address = hex_number(words.next());
  const std::optional<Word> value = hex_number(words.next());
  if (!address || !value) return fail(kShape);
  access.address = *address;
  access.value = *value;
  if (const std::string_view size_text = words.next(); !size_text.empty()) {
    const std::optional<Word> size = hex_number(size_text);
    if (!size) return fail(kShape);
    if (*size < 1 || *size > kWordBytes)
      return fail("an access of 1 to 8 bytes is read, not " + std::string(size_text));
    // Eight bytes skip the test, since shifting a 64-bit value by 64 would be undefined. With size
    // 1, 0x1ff >> 8 leaves 1, so the line is refused.
    if (*size < kWordBytes && (*value >> (8 * *size)) != 0) {
      return fail("the value does not fit in the size of the access");
    }
    access.size = static_cast<std::uint32_t>(*size);
  }
  // Words left over fail the line rather than being ignored.
  if (!words.rest().empty()) return fail(kShape);
  return std::optional<TraceAccess>(access);
}

}  // namespace hexlore
