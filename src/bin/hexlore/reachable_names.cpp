#include "reachable_names.hpp"

#include <algorithm>

namespace hexlore {

namespace {

// "help", or an argument that "-h" may stand in: "-h", "--help", "-dh".
bool may_ask_for_help(std::string_view argument) {
  return argument == "help" ||
         (argument.starts_with('-') && argument.find('h') != std::string_view::npos);
}

bool one_dash(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
}

}  // namespace

ReachableNames ReachableNames::every() {
  return ReachableNames({}, true);
}

ReachableNames ReachableNames::of(int argc, const char* const* argv) {
  const std::span<const char* const> arguments(argv + std::min(argc, 1), argv + std::max(argc, 1));
  return ReachableNames(arguments,
                        std::any_of(arguments.begin(), arguments.end(), may_ask_for_help));
}

bool ReachableNames::subcommand(std::string_view name) const {
  return every_ || std::any_of(arguments_.begin(), arguments_.end(),
                               [name](const char* argument) { return argument == name; });
}

bool ReachableNames::option(std::string_view names) const {
  if (every_) return true;
  for (std::size_t from = 0; from <= names.size();) {
    const std::size_t comma = std::min(names.find(',', from), names.size());
    const std::string_view name = names.substr(from, comma - from);
    if (name.starts_with("--") ? names_long(name)
                               : name.size() == 2 && name[0] == '-' && names_short(name[1])) {
      return true;
    }
    from = comma + 1;
  }
  return false;
}

// An argument that begins with the name: "--name", "--name=value", and, to be safe rather
// than exact, "--named".
bool ReachableNames::names_long(std::string_view name) const {
  return std::any_of(arguments_.begin(), arguments_.end(), [name](const char* argument) {
    return std::string_view(argument).starts_with(name);
  });
}

// A letter anywhere in an argument of one dash, where short flags may be run together
// ("-dj").
bool ReachableNames::names_short(char letter) const {
  return std::any_of(arguments_.begin(), arguments_.end(), [letter](const char* argument) {
    const std::string_view text(argument);
    return one_dash(text) && text.find(letter, 1) != std::string_view::npos;
  });
}

}  // namespace hexlore
