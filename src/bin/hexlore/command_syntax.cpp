#include "command_syntax.hpp"

#include <CLI/CLI.hpp>

namespace hexlore {

namespace {

// The option as a rejection of its value names it: "--count <N>", or "<ADDR>" for a
// positional argument.
std::string quoted_name(const Declared& option) {
  if (option.positional()) return "<" + option.names + ">";
  const std::string long_name = option.names.substr(option.names.rfind(',') + 1);
  return long_name + " <" + option.value_name + ">";
}

// Reads `text` with `read`; a text it refuses ends the parse with the reason, quoting the
// text and the option.
void read_or_refuse(const TextReader& read, const std::string& text, const std::string& name) {
  silkmap::parsers::Result<void> taken = read(text);
  if (!taken) {
    throw CLI::ValidationError("invalid value '" + text + "' for '" + name +
                               "': " + taken.error().message());
  }
}

}  // namespace

void CommandSyntax::flag(Declared flag, bool& into) {
  flag.takes = Takes::Nothing;
  if (kept_from_parser(flag)) return;
  command_.add_flag(flag.names, into, flag.help)->disable_flag_override();
  declared_.push_back(std::move(flag));
}

void CommandSyntax::option(Declared option, TextReader read) {
  option.takes = Takes::OneValue;
  if (kept_from_parser(option)) return;
  CLI::Option* added = command_.add_option_function<std::string>(
      option.names,
      [read = std::move(read), name = quoted_name(option)](const std::string& text) {
        read_or_refuse(read, text, name);
      },
      option.help);
  added->type_name(option.value_name);
  if (option.required) added->required();
  declared_.push_back(std::move(option));
}

void CommandSyntax::repeated_option(Declared option, TextReader read) {
  option.takes = Takes::OneValue;
  if (kept_from_parser(option)) return;
  CLI::Option* added = command_.add_option_function<std::vector<std::string>>(
      option.names,
      [read = std::move(read), name = quoted_name(option)](const std::vector<std::string>& texts) {
        for (const std::string& text : texts) read_or_refuse(read, text, name);
      },
      option.help);
  // One value each time it is given, as an option that is given once takes it: the next
  // argument is the subcommand, not a second value.
  added->type_name(option.value_name)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  if (option.required) added->required();
  declared_.push_back(std::move(option));
}

void CommandSyntax::texts(Declared argument, std::vector<std::string>& into) {
  argument.takes = Takes::EveryValueLeft;
  CLI::Option* added = command_.add_option(argument.names, into, argument.help);
  added->type_name(argument.value_name);
  if (argument.required) added->required();
  declared_.push_back(std::move(argument));
}

void CommandSyntax::help_flag() {
  Declared help{.names = "-h,--help", .help = "Print help information", .takes = Takes::Nothing};
  command_.set_help_flag(help.names, help.help);
  declared_.push_back(std::move(help));
}

void CommandSyntax::version_flag(std::string line) {
  Declared version{
      .names = "-V,--version", .help = "Print version information", .takes = Takes::Nothing};
  if (kept_from_parser(version)) return;
  command_.set_version_flag(version.names, std::move(line), version.help);
  declared_.push_back(std::move(version));
}

bool CommandSyntax::given(std::string_view name) const {
  const CLI::Option* option = command_.get_option_no_throw(std::string(name));
  return option != nullptr && option->count() > 0;
}

bool CommandSyntax::kept_from_parser(Declared& option) {
  if (option.positional() || option.required || reachable_.option(option.names)) return false;
  declared_.push_back(std::move(option));
  return true;
}

std::string CommandSyntax::listed(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : ", ") + word;
  return list;
}

}  // namespace hexlore
