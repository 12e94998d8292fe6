// The table of the command line: the options of the program itself and every subcommand,
// each defined once, with its name, its line in the help, its arguments and options (names,
// value names, help texts, what they read into) and the mode that runs it. The parser, the
// help and the checks of the manual page and the completions all walk this table; a new
// subcommand is a row here and a mode of its own.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "args.hpp"
#include "command_syntax.hpp"
#include "subcommand.hpp"

namespace hexlore {

// The options that stand before the subcommand, read into `args`.
void define_program_options(CommandSyntax& syntax, Args& args);

// Once the whole command line is read: the reason to reject what the program's options ask
// for together, when it is to be rejected.
std::optional<std::string> settle_program_options(const Args& args);

// Every subcommand, in the order the help lists them. The help subcommand, which the parser
// answers itself, follows them.
std::span<const Subcommand> subcommands();

}  // namespace hexlore
