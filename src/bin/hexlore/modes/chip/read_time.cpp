#include "modes/chip/read_time.hpp"

#include <fmt/format.h>

namespace hexlore {

std::string seconds_text(std::chrono::nanoseconds since_first) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since_first).count();
  return fmt::format("{}.{:06}", micros / 1000000, micros % 1000000);
}

std::string time_line(std::chrono::nanoseconds since_first) {
  return std::string("+").append(seconds_text(since_first)).append("\n");
}

void add_time_key(std::string& record, std::chrono::nanoseconds since_first) {
  // Inside the object: before the brace that closes it and the line end.
  const std::size_t at = record.ends_with("}\n") ? record.size() - 2 : record.size();
  record.insert(at, ",\"time\":" + seconds_text(since_first));
}

}  // namespace hexlore
