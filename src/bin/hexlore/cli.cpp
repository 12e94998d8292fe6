#include "cli.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/output/output.hpp"
#include "environment.hpp"
#include "reachable_names.hpp"
#include "reporter.hpp"
#include "subcommand.hpp"
#include "subcommands.hpp"

namespace hexlore {

namespace {

// The help's description and the version line are the tool's own words, as users, scripts
// and the completions' tests know them: "commant" and "silkmap 0.1.0" included. They are
// kept exactly so; do not correct them (nor the -j help text of the table).
constexpr const char* kDescription =
    "Run with no commant for interactive mode. This is recommended\n"
    "to avoid having to reload large JSON files on every invocation";

// Thrown by the help subcommand once it has read its argument, so that the help is shown
// before the top level complains about a missing --json.
struct HelpSubcommand {
  std::optional<std::string> topic;  // absent: the help of the whole program
};

// Rejections get the reason, the usage line of the command in question and a pointer to
// --help.
std::string failure_message(const CLI::App* app, const CLI::Error& error) {
  const CLI::App* subject = app;
  for (auto selected = subject->get_subcommands(); !selected.empty();
       selected = subject->get_subcommands()) {
    subject = selected.front();
  }
  std::string name = subject->get_name();
  for (const CLI::App* parent = subject->get_parent(); parent != nullptr;
       parent = parent->get_parent()) {
    name.insert(0, parent->get_name() + " ");
  }
  return "error: " + std::string(error.what()) + "\n\n" +
         CLI::Formatter().make_usage(subject, name) + "\nFor more information, try '--help'.\n";
}

// A subcommand as the parser made it from its row (or, for help, from its own words): its
// place in the parser, its declarations, and the values they read into. A run uses one
// subcommand at most, so the parser knows the others it can reach by name and line only: the
// arguments and options of one are declared when the parser meets it, or when its help or
// the layout asks for them.
struct MadeSubcommand {
  CLI::App* app = nullptr;
  const Subcommand* row = nullptr;         // nullptr: help
  std::unique_ptr<CommandSyntax> syntax;   // nullptr: not declared yet
  std::unique_ptr<Invocation> invocation;  // nullptr: help, which the parser answers itself
};

// The parser of the program, made without the help flag that the parser's public constructor
// gives it: the table declares its own after the options, and one made only to be taken away
// again costs as much as any other option.
class ProgramParser : public CLI::App {
 public:
  ProgramParser(std::string description, std::string program)
      : CLI::App(std::move(description), std::move(program), nullptr) {}
};

class CommandLine {
 public:
  CommandLine(std::string program, ReachableNames reachable)
      : reachable_(reachable),
        app_(kDescription, std::move(program)),
        program_syntax_(app_, reachable_) {
    // The help and version options come after ours so that they are listed last. The
    // subcommands are made before them, so that they do not take the help flag over: each
    // makes its own when declared.
    define_program_options(program_syntax_, args_);
    made_.reserve(subcommands().size() + 1);
    for (const Subcommand& row : subcommands()) {
      if (reachable_.subcommand(row.name)) define(row);
    }
    // Always known, so that every usage line offers a subcommand.
    define_help();
    program_syntax_.help_flag();
    // "silkmap 0.1.0": the version line as it has always read (see kDescription).
    program_syntax_.version_flag("silkmap 0.1.0");
    app_.require_subcommand(0, 1);
    app_.failure_message(failure_message);
  }

  std::variant<Args, ParserExit> parse(int argc, const char* const* argv, const Environment& env,
                                       Output& out) {
    try {
      std::vector<std::string> arguments = empty_values_spelt_apart(argc, argv);
      app_.parse(arguments);
    } catch (const HelpSubcommand& request) {
      return written(show_help(request.topic), out);
    } catch (const CLI::ParseError& error) {
      std::ostringstream rejection;
      int status = app_.exit(error, help_, rejection);
      report_text(rejection.view());
      return written(ParserExit{status == 0 ? 0 : kRejectedStatus}, out);
    }
    if (const std::optional<std::string> refusal = settle_program_options(args_)) {
      return rejected(*refusal);
    }
    for (MadeSubcommand& made : made_) {
      if (made.invocation == nullptr || !made.app->parsed()) continue;
      const ParsedLine line{*made.syntax, args_.descriptions, env};
      if (const std::optional<std::string> refusal = made.invocation->settle(line)) {
        return rejected(*refusal);
      }
      args_.command = std::move(made.invocation);
    }
    return std::move(args_);
  }

  std::vector<CommandLayout> layout() {
    std::vector<CommandLayout> commands;
    commands.push_back({"", app_.get_description(), program_syntax_.declared()});
    for (MadeSubcommand& made : made_) {
      declare(made);
      commands.push_back(
          {made.app->get_name(), made.app->get_description(), made.syntax->declared()});
    }
    return commands;
  }

 private:
  // The parser reads "--name=" as "--name" and takes the next argument as its value; an
  // empty value is a value all the same. So "--name=" of an option that takes a value becomes
  // "--name" and an empty argument, up to the "--" that ends the options. The parser wants
  // the arguments last to first.
  std::vector<std::string> empty_values_spelt_apart(int argc, const char* const* argv) const {
    std::vector<std::string> arguments;
    bool options_ended = false;
    for (int at = 1; at < argc; ++at) {
      std::string_view argument = argv[at];
      options_ended = options_ended || argument == "--";
      if (!options_ended && argument.starts_with("--") && argument.ends_with('=') &&
          takes_value(argument.substr(0, argument.size() - 1))) {
        arguments.emplace_back(argument.substr(0, argument.size() - 1));
        arguments.emplace_back();
      } else {
        arguments.emplace_back(argument);
      }
    }
    std::reverse(arguments.begin(), arguments.end());
    return arguments;
  }

  bool takes_value(std::string_view name) const {
    const CLI::Option* option = app_.get_option_no_throw(std::string(name));
    return option != nullptr && option->get_expected_min() > 0;
  }

  // The parser declares a subcommand's arguments and options as it meets the subcommand,
  // before it reads the subcommand's first argument.
  void define(const Subcommand& row) {
    made_.push_back({.app = app_.add_subcommand(std::string(row.name), std::string(row.about)),
                     .row = &row,
                     .syntax = nullptr,
                     .invocation = nullptr});
    declare_when_met(made_.back());
  }

  void define_help() {
    made_.push_back({.app = app_.add_subcommand(
                         "help", "Print this message or the help of the given subcommand(s)"),
                     .row = nullptr,
                     .syntax = nullptr,
                     .invocation = nullptr});
    declare_when_met(made_.back());
  }

  // `made_` holds every subcommand before the parse, so the place of one stays put.
  void declare_when_met(MadeSubcommand& made) {
    made.app->preparse_callback([this, &made](std::size_t) { declare(made); });
  }

  // The help flag comes after the subcommand's own options, so that the help lists it last.
  void declare(MadeSubcommand& made) {
    if (made.syntax) return;
    made.syntax = std::make_unique<CommandSyntax>(*made.app, reachable_);
    if (made.row == nullptr) {
      declare_help(*made.app, *made.syntax);
    } else {
      made.invocation = made.row->declare(*made.syntax);
    }
    made.syntax->help_flag();
  }

  void declare_help(CLI::App& help, CommandSyntax& syntax) {
    Declared topic{.names = "SUBCOMMAND", .help = "The subcommand whose help to print"};
    for (const Subcommand& row : subcommands()) topic.words.emplace_back(row.name);
    topic.words.emplace_back(help.get_name());
    syntax.text(std::move(topic), help_topic_);
    // Throwing here skips the check for leftovers that the top level would make, so the
    // subcommand makes it: an unknown option or a second topic is a rejection, not help.
    help.parse_complete_callback([this, &help] {
      if (help.remaining_size() > 0) throw CLI::ExtrasError(help.get_name(), help.remaining());
      throw HelpSubcommand{help_topic_};
    });
  }

  ParserExit show_help(const std::optional<std::string>& topic) {
    // Asking the app itself would show the help of the selected subcommand: `help`.
    if (!topic) {
      help_ << app_.get_formatter()->make_help(&app_, app_.get_name(), CLI::AppFormatMode::Normal);
      return ParserExit{0};
    }
    for (MadeSubcommand& made : made_) {
      if (made.app->get_name() == *topic) {
        declare(made);
        help_ << made.app->help(app_.get_name());
        return ParserExit{0};
      }
    }
    report_text(
        failure_message(&app_, CLI::ValidationError("unrecognized subcommand '" + *topic + "'")));
    return ParserExit{kRejectedStatus};
  }

  // A command line that parsed but asks for what cannot be done, told as a rejection.
  ParserExit rejected(const std::string& refusal) {
    report_text(failure_message(&app_, CLI::ValidationError(refusal)));
    return ParserExit{kRejectedStatus};
  }

  // Help and version go out through the writer of standard output, so that a failed write
  // ends the run with the system's error like every other output does.
  ParserExit written(ParserExit exit, Output& out) {
    out.append(help_.view());
    if (auto flushed = out.flush(); !flushed) return ParserExit{1, std::move(flushed).error()};
    return exit;
  }

  ReachableNames reachable_;
  ProgramParser app_;
  CommandSyntax program_syntax_;
  std::ostringstream help_;  // what the parser has for standard output
  Args args_;
  std::vector<MadeSubcommand> made_;
  std::optional<std::string> help_topic_;
};

// The usage line names the program by the file it was started as.
std::string program_name(int argc, const char* const* argv) {
  if (argc < 1 || argv[0] == nullptr) return "hexlore";
  std::string name = std::filesystem::path(argv[0]).filename().string();
  return name.empty() ? "hexlore" : name;
}

}  // namespace

std::variant<Args, ParserExit> parse_command_line(int argc, const char* const* argv,
                                                  const Environment& env, Output& out) {
  CommandLine command_line(program_name(argc, argv), ReachableNames::of(argc, argv));
  return command_line.parse(argc, argv, env, out);
}

std::vector<CommandLayout> command_line_layout() {
  return CommandLine("hexlore", ReachableNames::every()).layout();
}

}  // namespace hexlore
