#include "decode/trace/forms/qemu_lines.hpp"

#include "decode/trace/trace_scan.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using namespace trace_scan;

// QEMU names each event after its subsystem: "memory_region_ops_read", "pl011_write".
bool is_event_name(std::string_view word) {
  if (word.empty() || word[0] < 'a' || word[0] > 'z') return false;
  if (word.find('_') == std::string_view::npos) return false;
  for (const char c : word) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!fits) return false;
  }
  return true;
}

// "PID@SECONDS.MICROSECONDS:" taken off the front of `line`, its time kept; a line without
// one is left as it is.
bool take_prefix(std::string_view& line, std::string_view& time) {
  const std::size_t at = line.find('@');
  const std::size_t colon = line.find(':');
  if (at == std::string_view::npos || colon == std::string_view::npos || colon < at) return true;
  const std::string_view seconds = line.substr(at + 1, colon - at - 1);
  if (!decimal_number(line.substr(0, at)) || !is_seconds(seconds)) return false;
  time = seconds;
  line.remove_prefix(colon + 1);
  return true;
}

// The "addr", "value" and "size" of the event's arguments, in any order; what follows them
// (the region's name, which may hold blanks) is not looked at.
TraceLine read_access(std::string_view arguments, bool write, std::string_view time) {
  TraceAccess access{.write = write, .time = time};
  bool address = false, value = false, size = false;
  Words words(arguments);
  while (!(address && value && size)) {
    const std::string_view key = words.next();
    if (key.empty()) return fail("it lacks the address, the value or the size of the access");
    if (key != "addr" && key != "value" && key != "size") continue;
    const std::string_view text = words.next();
    const std::optional<Word> number = key == "size" ? decimal_number(text) : hex_number(text);
    if (!number)
      return fail("its " + std::string(key) + " is not a number: '" + std::string(text) + "'");
    if (key == "addr") {
      access.address = *number;
      address = true;
    } else if (key == "value") {
      access.value = *number;
      value = true;
    } else {
      if (*number < 1 || *number > kWordBytes) {
        return fail("an access of 1 to 8 bytes is read, not " + std::string(text));
      }
      access.size = static_cast<std::uint32_t>(*number);
      size = true;
    }
  }
  return std::optional<TraceAccess>(access);
}

}  // namespace

TraceLine read_qemu_line(std::string_view line) {
  std::string_view time;
  if (!take_prefix(line, time)) return fail("it is no line of QEMU's trace");
  const std::size_t end = line.find(' ');
  const std::string_view name = line.substr(0, end);
  if (!is_event_name(name)) return fail("it is no line of QEMU's trace");
  const std::string_view arguments = end == std::string_view::npos ? "" : line.substr(end + 1);
  if (name == "memory_region_ops_write") return read_access(arguments, true, time);
  if (name == "memory_region_ops_read") return read_access(arguments, false, time);
  return passed_over();
}

}  // namespace hexlore
