// The log facade. Code below the tool writes records through it; the tool installs the sink
// and the threshold once at start-up (src/bin/hexlore/logging.cpp). A record's text is built only
// when its level passes the threshold, so trace records cost a comparison in normal use.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace hexlore::log {

// From the most to the least severe; Off lets nothing through. Records are written at the
// debug and trace levels; the others are thresholds the filter can name.
enum class Level : std::uint8_t { Off, Error, Warn, Info, Debug, Trace };

using Sink = void (*)(Level level, std::string_view message);

struct State {
  Level max_level = Level::Off;
  Sink sink = nullptr;
};

// The one logger of the process.
inline State state;

inline void install(Level max_level, Sink sink) {
  state = State{max_level, sink};
}

inline bool enabled(Level level) {
  return level != Level::Off && level <= state.max_level && state.sink != nullptr;
}

template <class... Args>
void write(Level level, fmt::format_string<Args...> format, Args&&... args) {
  if (!enabled(level)) return;
  fmt::memory_buffer text;
  fmt::format_to(std::back_inserter(text), format, std::forward<Args>(args)...);
  state.sink(level, std::string_view(text.data(), text.size()));
}

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Debug, format, std::forward<Args>(args)...);
}
template <class... Args>
void trace(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Trace, format, std::forward<Args>(args)...);
}

}  // namespace hexlore::log
