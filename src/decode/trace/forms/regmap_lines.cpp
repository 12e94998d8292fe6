/*
 * Turns a line of ftrace text into an access in two steps: the line is cut into time, event and
 * arguments, then the arguments of the two register events are read and the device's base is added
 * to the offset. The pieces are views into the line, so the access's time is valid only as long as
 * the caller's text.
 */
#include "decode/trace/forms/regmap_lines.hpp"

#include <optional>

#include "decode/trace/trace_scan.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using namespace trace_scan;

struct EventText {
  std::string_view time;
  std::string_view name;
  std::string_view arguments;
};

// The time, event and arguments of a line: the first ": " after a word of seconds starts the
// event, whose name runs to the next ":". The task's name before it may hold anything.
std::optional<EventText> cut_event(std::string_view line) {
  for (std::size_t colon = line.find(": "); colon != std::string_view::npos;
       colon = line.find(": ", colon + 1)) {
    const std::size_t blank = line.find_last_of(' ', colon);
    const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    const std::string_view time = line.substr(start, colon - start);
    // The point is required so that a whole number before ": " in a task's name, as in "job 5: x",
    // is not taken for the time.
    if (!is_seconds(time) || time.find('.') == std::string_view::npos) continue;
    const std::string_view event = line.substr(colon + 2);
    const std::size_t end = event.find(':');
    // Once the time is found the search ends: an event with an empty name or no closing colon
    // makes the line invalid.
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    return EventText{time, event.substr(0, end), Words(event.substr(end + 1)).rest()};
  }
  return std::nullopt;
}

// A given base wins over the number in the name, and the first of two equal names counts. Without
// a given one, "4000e000.i2c" yields 0x4000e000.
std::optional<Word> device_base(std::string_view device, std::span<const DeviceBase> devices) {
  for (const DeviceBase& given : devices) {
    if (given.name == device) return given.base;
  }
  const std::size_t dot = device.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return hex_number(device.substr(0, dot), HexPrefix::None);
}

TraceLine read_access(const EventText& event, bool write, std::span<const DeviceBase> devices) {
  Words words(event.arguments);
  const std::string_view device = words.next();
  const std::optional<std::string_view> reg = after(words.next(), "reg=");
  const std::optional<std::string_view> val = after(words.next(), "val=");
  const std::optional<Word> offset = reg ? hex_number(*reg) : std::nullopt;
  const std::optional<Word> value = val ? hex_number(*val) : std::nullopt;
  if (device.empty() || !offset || !value || !words.rest().empty()) {
    return fail("it is not DEVICE reg=HEX val=HEX after the event");
  }
  const std::optional<Word> base = device_base(device, devices);
  if (!base) {
    return fail("the base address of the device '" + std::string(device) +
                "' is not known: give it with --device " + std::string(device) + "=ADDR");
  }
  // The size stays 0, which stands for the register's own bytes. "4000e000.i2c reg=4 val=12" gives
  // address 0x4000e004 and value 0x12.
  return std::optional<TraceAccess>(
      TraceAccess{.address = *base + *offset, .value = *value, .write = write, .time = event.time});
}

}  // namespace

TraceLine read_regmap_line(std::string_view line, std::span<const DeviceBase> devices) {
  if (line.starts_with('#')) return passed_over();
  const std::optional<EventText> event = cut_event(line);
  if (!event) return fail("it is no line of ftrace's text");
  if (event->name == "regmap_reg_write") return read_access(*event, true, devices);
  if (event->name == "regmap_reg_read") return read_access(*event, false, devices);
  return passed_over();
}

}  // namespace hexlore
