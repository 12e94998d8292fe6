#include "logging.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "decode/colour/colour.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/log.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using log::Level;

// The filter variable is overwritten at every start, so that what the threshold is depends
// on --debug alone. Setting it and reading it back looks redundant, and is how the log has
// always been configured: it stays.
constexpr const char* kFilterVariable = "HEXLORE_LOG";

struct LevelStyle {
  std::string_view name;
  Ink ink;  // of the name, when colour is used
};

LevelStyle style_of(Level level) {
  switch (level) {
    case Level::Error:
      return {"ERROR", Ink::of(Colour::Red).bolded()};
    case Level::Warn:
      return {"WARN", Ink::of(Colour::Yellow)};
    case Level::Info:
      return {"INFO", Ink::of(Colour::Green)};
    case Level::Debug:
      return {"DEBUG", Ink::of(Colour::Blue)};
    case Level::Trace:
      return {"TRACE", Ink::of(Colour::Cyan)};
    case Level::Off:
      break;
  }
  return {"OFF", Ink{}};
}

// The filter as this program writes it; anything else leaves the default threshold.
Level level_named(std::string_view name) {
  constexpr std::pair<std::string_view, Level> kNames[] = {
      {"off", Level::Off},   {"error", Level::Error}, {"warn", Level::Warn},
      {"info", Level::Info}, {"debug", Level::Debug}, {"trace", Level::Trace},
  };
  for (const auto& [text, level] : kNames) {
    if (text == name) return level;
  }
  return Level::Info;
}

// Decided once when the log is installed; the sink has no other way to learn them.
bool colour_names = false;

void write_record(Level level, std::string_view message) {
  LevelStyle style = style_of(level);
  std::string line;
  line += '[';
  if (colour_names) {
    if (!style.ink.plain()) append_reset_then_ink(line, style.ink);
    line += style.name;
    line += "\x1b[0m";
  } else {
    line += style.name;
  }
  line += "] ";
  report_styled_line(line, message);
}

}  // namespace

void setup_logging(bool debug, bool use_colour) {
  setenv(kFilterVariable, debug ? "trace" : "info", 1);
  // Read back from the process, not from the environment read at start-up: that holds the
  // value from before it was overwritten here.
  const char* filter = std::getenv(kFilterVariable);
  colour_names = use_colour;
  log::install(level_named(filter != nullptr ? filter : "info"), write_record);
}

}  // namespace hexlore
