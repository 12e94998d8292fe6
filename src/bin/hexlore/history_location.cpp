#include "history_location.hpp"

#include <cstdlib>

namespace hexlore {

namespace {

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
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

std::optional<std::filesystem::path> history_location_of_process() {
  return history_location(variable("XDG_STATE_HOME"), variable("HOME"));
}

}  // namespace hexlore
