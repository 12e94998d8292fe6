#include "logging.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "decode/output/output.hpp"
#include "decode/terminal/terminal.hpp"
#include "description/diagnostics/log.hpp"
#include "description/text/control_text.hpp"

namespace hexlore {

namespace {

using log::Level;

// The filter variable is overwritten at every start, so that what the threshold is depends
// on --debug alone; the style variable is the user's.
constexpr const char* kFilterVariable = "HEXLORE_LOG";
constexpr const char* kStyleVariable = "HEXLORE_LOG_STYLE";

struct LevelStyle {
  std::string_view name;
  std::string_view sequences;  // written before the name when colour is used
};

LevelStyle style_of(Level level) {
  switch (level) {
    case Level::Error:
      return {"ERROR", "\x1b[0m\x1b[1m\x1b[31m"};
    case Level::Warn:
      return {"WARN", "\x1b[0m\x1b[33m"};
    case Level::Info:
      return {"INFO", "\x1b[0m\x1b[32m"};
    case Level::Debug:
      return {"DEBUG", "\x1b[0m\x1b[34m"};
    case Level::Trace:
      return {"TRACE", "\x1b[0m\x1b[36m"};
    case Level::Off:
      break;
  }
  return {"OFF", ""};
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

bool colour_in_auto_mode() {
  const char* term = std::getenv("TERM");
  return is_terminal(STDERR_FILENO) && term != nullptr && std::string_view(term) != "dumb" &&
         std::getenv("NO_COLOR") == nullptr;
}

bool use_colour(ColorChoice color) {
  if (color != ColorChoice::Auto) return color == ColorChoice::Always;
  const char* style = std::getenv(kStyleVariable);
  std::string_view value = style != nullptr ? style : "auto";
  if (value == "never") return false;
  if (value == "always") return true;
  return colour_in_auto_mode();
}

// Decided once when the log is installed; the sink has no other way to learn them.
bool colour = false;
bool to_terminal = false;  // records quote names of the description: escape their controls

void write_record(Level level, std::string_view message) {
  LevelStyle style = style_of(level);
  std::string line;
  line += '[';
  if (colour) {
    line += style.sequences;
    line += style.name;
    line += "\x1b[0m";
  } else {
    line += style.name;
  }
  line += "] ";
  if (to_terminal) {
    silkmap::parsers::append_escaped_message(line, message);
  } else {
    line += message;
  }
  line += '\n';
  standard_output().flush_quietly();
  // A record that cannot be written is lost; logging never fails the caller.
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void setup_logging(bool debug, ColorChoice color) {
  setenv(kFilterVariable, debug ? "trace" : "info", 1);
  const char* filter = std::getenv(kFilterVariable);
  colour = use_colour(color);
  to_terminal = is_terminal(STDERR_FILENO);
  log::install(level_named(filter != nullptr ? filter : "info"), write_record);
}

}  // namespace hexlore
