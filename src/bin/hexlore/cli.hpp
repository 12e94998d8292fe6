// The command line: what the user asked for, read into plain values by walking the table of
// subcommands. The argument parser prints help, version and rejections itself; the rest of
// the program sees only the result.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "args.hpp"
#include "command_syntax.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"

namespace hexlore {

// The parser has already written its output (help, version or a rejection); the process ends
// with this status. Help or version that could not be written leave the error to report.
struct ParserExit {
  explicit ParserExit(int exit_status, std::optional<silkmap::parsers::Error> write_error = {})
      : status(exit_status), error(std::move(write_error)) {}

  int status = 0;
  std::optional<silkmap::parsers::Error> error;
};

inline constexpr int kRejectedStatus = 2;

struct Environment;

// Reads the process arguments, with the variables of `env` that stand in for options.
// argv[0] names the program in the usage line. Help, version and usage go to `out`, the
// writer of standard output.
std::variant<Args, ParserExit> parse_command_line(int argc, const char* const* argv,
                                                  const Environment& env, Output& out);

// One command as the parser knows it: the program itself (no name), then each subcommand in
// the order of the help, with everything it was declared to take, its help flag included.
struct CommandLayout {
  std::string name;
  std::string about;
  std::vector<Declared> arguments;
};

// The whole command line, for what documents it (the manual page, the completions) to be held
// against.
std::vector<CommandLayout> command_line_layout();

}  // namespace hexlore
