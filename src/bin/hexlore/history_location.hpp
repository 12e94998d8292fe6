// Where the interactive session keeps its history between runs, by the XDG base directory
// rules: $XDG_STATE_HOME/hexlore/history, or ~/.local/state/hexlore/history when the
// variable is unset, empty or not an absolute path. The console keeps its own beside it, in
// console-history: its lines are commands, not pairs.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "environment.hpp"

namespace hexlore {

// From the values of XDG_STATE_HOME and HOME (empty when unset); none when neither gives a
// place.
std::optional<std::filesystem::path> history_location(std::string_view state_home,
                                                      std::string_view home);

// The same from the environment the tool read at start-up (an unset variable as empty).
std::optional<std::filesystem::path> history_location(const Environment& env);

// The console's, in the same folder.
std::optional<std::filesystem::path> console_history_location(const Environment& env);

}  // namespace hexlore
