// What the arguments of a run can name, so that the parser is made to know no more than
// that: it matches a subcommand by its whole name, a long option by its whole name before any
// "=", and a short option by its letter in an argument of one dash. The help lists every
// subcommand and option, so a command line that may ask for it reaches them all, as does the
// layout of the whole command line.
#pragma once

#include <span>
#include <string_view>

namespace hexlore {

class ReachableNames {
 public:
  // Everything: for the layout of the whole command line.
  static ReachableNames every();

  // What the arguments after argv[0] can name; argv must outlive the parse.
  static ReachableNames of(int argc, const char* const* argv);

  bool subcommand(std::string_view name) const;

  // Whether an argument can name the option declared as `names` ("-j,--json").
  bool option(std::string_view names) const;

 private:
  ReachableNames(std::span<const char* const> arguments, bool every)
      : arguments_(arguments), every_(every) {}

  bool names_long(std::string_view name) const;
  bool names_short(char letter) const;

  std::span<const char* const> arguments_;
  bool every_ = false;
};

}  // namespace hexlore
