// The entry point: read the command line and the environment, decide the colours, install
// the log, load the description once, run the one mode asked for, and turn its outcome into
// the exit status. The one writer of standard output is made here and handed to everything
// that writes there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "built_in_cores.hpp"
#include "bus_error_guard.hpp"
#include "cli.hpp"
#include "decode/colour/colour_rules.hpp"
#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/log.hpp"
#include "description/diagnostics/os_error.hpp"
#include "description/hwio.hpp"
#include "description/load.hpp"
#include "environment.hpp"
#include "history_location.hpp"
#include "invocation.hpp"
#include "logging.hpp"
#include "modes/interactive.hpp"
#include "presentation.hpp"
#include "reporter.hpp"
#include "standard_input.hpp"
#include "terminal_size.hpp"

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::Hwio;
using silkmap::parsers::NamedSource;
using silkmap::parsers::OpenDescriptor;
using silkmap::parsers::Result;

// What the run is set to, decided before anything is loaded.
struct RunSetting {
  const hexlore::Args& args;
  const hexlore::ColourPlan& colours;
  const hexlore::Environment& env;
  bool stdout_is_terminal = false;
  hexlore::Output& out;
};

Result<void> dispatch(const Hwio& hwio, const RunSetting& run) {
  const hexlore::Args& args = run.args;
  hexlore::Output& out = run.out;
  hexlore::TerminalWidth width(args.max_width);
  const hexlore::Presentation presentation =
      hexlore::choose_presentation(args, run.colours, run.stdout_is_terminal, width);
  hexlore::DecodeSettings settings = presentation.decode;
  settings.descriptions = hwio.descriptions();
  if (!args.command) {
    return hexlore::run_interactive(hwio, settings, presentation.prompt_colour, out,
                                    hexlore::history_location(run.env));
  }
  return args.command->run(hwio, settings, out);
}

// The descriptions to load, in order: every -j file, then the core's own registers. Those
// come last so that a device's own register at an address is found first, and give way to a
// peripheral of their name that a file describes itself.
Result<std::vector<NamedSource>> description_sources(const hexlore::Args& args) {
  std::vector<NamedSource> sources;
  for (const std::filesystem::path& file : args.descriptions) {
    if (hexlore::names_standard_input(file)) {
      sources.push_back({"standard input", OpenDescriptor{STDIN_FILENO}});
    } else {
      sources.push_back({file.string(), file});
    }
  }
  if (args.core) {
    Result<std::string_view> core = hexlore::built_in_core(*args.core);
    if (!core) return pass_on(std::move(core));
    sources.push_back({"--core " + std::string(*args.core), silkmap::parsers::InMemory{*core},
                       silkmap::parsers::NameClash::GivesWay});
  }
  return sources;
}

// The mode, and then what it left in the writer: a failed last write fails the run. The
// description stays in `loaded` (see main).
Result<void> run(const RunSetting& setting, std::optional<Hwio>& loaded) {
  const hexlore::Args& args = setting.args;
  Result<std::vector<NamedSource>> sources = description_sources(args);
  if (!sources) return pass_on(std::move(sources));
  hexlore::log::debug("Loading HWIO...");
  // A description is mapped rather than copied, so a file cut short while it is parsed
  // must be an error instead of the end of the process.
  hexlore::BusErrorGuard guard;
  Result<Hwio> hwio = silkmap::parsers::load_descriptions(
      *sources, &guard,
      silkmap::parsers::ReadOptions{args.describe,
                                    args.command != nullptr && args.command->needs_record_facts()});
  if (!hwio) return pass_on(std::move(hwio));
  hexlore::log::trace("Done loading");
  Result<void> result = dispatch(loaded.emplace(*std::move(hwio)), setting);
  Result<void> flushed = setting.out.flush();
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
Result<void> run_reporting_exhaustion(const RunSetting& setting, std::optional<Hwio>& loaded) {
  try {
    return run(setting, loaded);
  } catch (const std::bad_alloc&) {
    return silkmap::parsers::fail(silkmap::parsers::os_error_text(ENOMEM));
  }
}

}  // namespace

int main(int argc, char** argv) {
  hexlore::Output out(STDOUT_FILENO);
  hexlore::install_reporter(hexlore::is_terminal(STDERR_FILENO), out);
  // The one read of the environment: everything below is handed what it needs of it.
  const hexlore::Environment env = hexlore::process_environment();
  auto parsed = hexlore::parse_command_line(argc, argv, env, out);
  if (const auto* parser_exit = std::get_if<hexlore::ParserExit>(&parsed)) {
    if (parser_exit->error) hexlore::report_error(*parser_exit->error);
    return parser_exit->status;
  }
  const hexlore::Args& args = std::get<hexlore::Args>(parsed);
  const hexlore::StandardTerminals terminals{hexlore::is_terminal(STDOUT_FILENO),
                                             hexlore::is_terminal(STDERR_FILENO)};
  const hexlore::ColourPlan colours =
      hexlore::plan_colours(args.color, args.format, env, terminals);
  hexlore::setup_logging(args.debug, colours.log);
  widen_output_pipe();
  std::optional<Hwio> description;
  Result<void> result =
      run_reporting_exhaustion(RunSetting{args, colours, env, terminals.output, out}, description);
  if (!result) hexlore::report_error(result.error());
  // The records, the writer's buffer and the rest of what main holds go back to the system
  // with the process: unmapping and freeing them piece by piece first took longer than
  // reading a small file's records. std::exit ends the process without destroying them.
  std::exit(result ? 0 : 1);
}
