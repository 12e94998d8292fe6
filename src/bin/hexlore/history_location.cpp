/*
 * Works on strings alone and never touches the disk. The Environment overload reduces to the one
 * that takes two strings, and the console's path is derived from its result.
 */
#include "history_location.hpp"

namespace hexlore {

namespace {

// The view points into the optional's own string, so it is good only while that string lives.
std::string_view value_or_empty(const std::optional<std::string>& value) {
  return value ? std::string_view(*value) : std::string_view();
}

}  // namespace

std::optional<std::filesystem::path> history_location(std::string_view state_home,
                                                      std::string_view home) {
  if (!state_home.empty() && state_home.front() == '/') {
    return std::filesystem::path(state_home) / "hexlore" / "history";
  }
  if (home.empty()) return std::nullopt;
  return std::filesystem::path(home) / ".local" / "state" / "hexlore" / "history";
}

std::optional<std::filesystem::path> history_location(const Environment& env) {
  return history_location(value_or_empty(env.state_home), value_or_empty(env.terminal.home));
}

std::optional<std::filesystem::path> console_history_location(const Environment& env) {
  std::optional<std::filesystem::path> path = history_location(env);
  // Only the last component changes: /s/hexlore/history becomes /s/hexlore/console-history.
  if (path) path->replace_filename("console-history");
  return path;
}

}  // namespace hexlore
