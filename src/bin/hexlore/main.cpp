// The entry point: read the command line, install the log, load the description once, run
// the one mode asked for, and turn its outcome into the exit status.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <variant>

#include "cli.hpp"
#include "decode/decode.hpp"
#include "decode/log.hpp"
#include "description/hwio.hpp"
#include "description/load.hpp"
#include "interactive.hpp"
#include "logging.hpp"
#include "parse_command.hpp"
#include "print_command.hpp"
#include "standard_input.hpp"

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::Hwio64;
using silkmap::parsers::Result;

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

Result<void> dispatch(const Hwio64& hwio, const hexlore::Args& args) {
  if (!args.command) return hexlore::run_interactive(hwio, args.max_width);
  return std::visit(Overloaded{
                        [&](const hexlore::Decode& decode) {
                          return hexlore::decode_one(hwio.peripherals, decode.addr, decode.value,
                                                     args.max_width);
                        },
                        [&](const hexlore::Parse& parse) {
                          return hexlore::run_parse(hwio, parse.file, parse.ignore_failure,
                                                    args.max_width);
                        },
                        [&](const hexlore::Print& print) {
                          return hexlore::run_print(hwio, print.pattern);
                        },
                    },
                    *args.command);
}

Result<void> run(const hexlore::Args& args) {
  hexlore::log::debug("Loading HWIO...");
  Result<Hwio64> hwio =
      hexlore::names_standard_input(args.json)
          ? silkmap::parsers::load_from_descriptor<std::uint64_t>(STDIN_FILENO)
          : Hwio64::load_from_json(args.json);
  if (!hwio) return silkmap::parsers::Unexpected(std::move(hwio).error());
  hexlore::log::trace("Done loading");
  return dispatch(*hwio, args);
}

void append_causes(const Error& error, std::string& report) {
  for (const Error& cause : error.causes()) {
    report += "    " + cause.message() + "\n";
    append_causes(cause, report);
  }
}

// "Error: <message>", then the causes, if any, one a line under "Caused by:".
void report(const Error& error) {
  std::string text = "Error: " + error.message() + "\n";
  if (!error.causes().empty()) {
    text += "\nCaused by:\n";
    append_causes(error, text);
  }
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = hexlore::parse_command_line(argc, argv);
  if (const auto* parser_exit = std::get_if<hexlore::ParserExit>(&parsed)) {
    return parser_exit->status;
  }
  const hexlore::Args& args = std::get<hexlore::Args>(parsed);
  hexlore::setup_logging(args.debug);
  Result<void> result = run(args);
  if (!result) {
    report(result.error());
    return 1;
  }
  return 0;
}
