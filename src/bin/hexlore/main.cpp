// The entry point: read the command line, install the log, load the description once, run
// the one mode asked for, and turn its outcome into the exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <variant>

#include "cli.hpp"
#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/log.hpp"
#include "description/diagnostics/os_error.hpp"
#include "description/hwio.hpp"
#include "description/load.hpp"
#include "logging.hpp"
#include "modes/diff_command.hpp"
#include "modes/dump_command.hpp"
#include "modes/interactive.hpp"
#include "modes/parse_command.hpp"
#include "modes/print_command.hpp"
#include "presentation.hpp"
#include "standard_input.hpp"

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::Hwio;
using silkmap::parsers::Result;

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

Result<void> dispatch(const Hwio& hwio, const hexlore::Args& args) {
  const hexlore::Presentation presentation = hexlore::choose_presentation(args);
  const hexlore::DecodeSettings& settings = presentation.decode;
  hexlore::Output& out = hexlore::standard_output();
  if (!args.command) {
    return hexlore::run_interactive(hwio, settings, presentation.prompt_colour);
  }
  return std::visit(
      Overloaded{
          [&](const hexlore::Decode& decode) {
            hexlore::Decoder decoder(hwio.peripherals, out, settings);
            return decoder.decode(decode.addr, decode.value);
          },
          [&](const hexlore::Parse& parse) {
            return hexlore::run_parse(hwio, parse.file, parse.ignore_failure, settings, out);
          },
          [&](const hexlore::Print& print) {
            return hexlore::run_print(hwio, print.pattern, settings.format,
                                      settings.styling.escape_controls, out);
          },
          [&](const hexlore::DumpCommand& dump) {
            return hexlore::run_dump(hwio, dump.file, dump.options, settings, out);
          },
          [&](const hexlore::DiffCommand& diff) {
            return hexlore::run_diff(hwio, diff.before, diff.after, diff.options, settings, out);
          },
      },
      *args.command);
}

// The mode, and then what it left in the writer: a failed last write fails the run.
Result<void> run(const hexlore::Args& args) {
  hexlore::log::debug("Loading HWIO...");
  Result<Hwio> hwio = hexlore::names_standard_input(args.json)
                          ? silkmap::parsers::load_from_descriptor(STDIN_FILENO)
                          : Hwio::load_from_json(args.json);
  if (!hwio) return silkmap::parsers::Unexpected(std::move(hwio).error());
  hexlore::log::trace("Done loading");
  Result<void> result = dispatch(*hwio, args);
  Result<void> flushed = hexlore::standard_output().flush();
  return result ? flushed : result;
}

// A pipe on standard output holds a whole buffer of the writer, so that a long run is not
// stopped at every 64 KiB until the reader has caught up. Nothing changes for anything else.
void widen_output_pipe() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode)) {
    (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(hexlore::Output::kFullSize));
  }
}

// Loading reports a failed allocation as an error value; the modes build their output with
// the standard containers, which throw instead. Either way the user gets the same report.
Result<void> run_reporting_exhaustion(const hexlore::Args& args) {
  try {
    return run(args);
  } catch (const std::bad_alloc&) {
    return silkmap::parsers::fail(silkmap::parsers::os_error_text(ENOMEM));
  }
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
  hexlore::standard_output().flush_quietly();
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = hexlore::parse_command_line(argc, argv);
  if (const auto* parser_exit = std::get_if<hexlore::ParserExit>(&parsed)) {
    if (parser_exit->error) report(*parser_exit->error);
    return parser_exit->status;
  }
  const hexlore::Args& args = std::get<hexlore::Args>(parsed);
  hexlore::setup_logging(args.debug, args.color);
  widen_output_pipe();
  Result<void> result = run_reporting_exhaustion(args);
  if (!result) {
    report(result.error());
    return 1;
  }
  return 0;
}
