#include "cli.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/input/input_number.hpp"
#include "decode/output/output.hpp"
#include "decode/register_names.hpp"
#include "environment.hpp"
#include "reporter.hpp"
#include "standard_input.hpp"

namespace hexlore {

using silkmap::parsers::Result;

namespace {

// The help's description, the -j help text and the version line are the tool's own words, as
// users, scripts and the completions' tests know them: "commant" and "silkmap 0.1.0"
// included. They are kept exactly so; do not correct them.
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

// An option that reads its text with `parse`, rejecting it with the reason.
template <class Parser>
auto number_reader(std::uint64_t& into, std::string name, Parser parse) {
  return [&into, name = std::move(name), parse](const std::string& text) {
    auto number = parse(text);
    if (!number) {
      throw CLI::ValidationError("invalid value '" + text + "' for '" + name +
                                 "': " + number.error().message());
    }
    into = *number;
  };
}

// A register argument: a name when it looks like one, else a number of the decode
// subcommand, rejected with the reason as a number is.
auto register_reader(std::string& name, std::uint64_t& address, std::string option) {
  return [&name, reader = number_reader(address, std::move(option), parse_number_arg)](
             const std::string& text) {
    if (looks_like_register_name(text)) {
      name = text;
      return;
    }
    reader(text);
  };
}

// Seconds, as --timeout and --interval take them.
auto seconds_reader(std::chrono::nanoseconds& into, std::string option) {
  return [&into, option = std::move(option)](const std::string& text) {
    auto seconds = parse_seconds_arg(text);
    if (!seconds) {
      throw CLI::ValidationError("invalid value '" + text + "' for '" + option +
                                 "': " + seconds.error().message());
    }
    into = *seconds;
  };
}

// An option whose text must be one of `names`, read into the value of the same position.
template <class Value, std::size_t N>
auto choice_reader(Value& into, std::string name,
                   const std::array<std::pair<std::string_view, Value>, N>& names) {
  return [&into, name = std::move(name), names](const std::string& text) {
    std::string allowed;
    for (const auto& [choice, value] : names) {
      if (choice == text) {
        into = value;
        return;
      }
      allowed += (allowed.empty() ? "" : ", ") + std::string(choice);
    }
    throw CLI::ValidationError("invalid value '" + text + "' for '" + name +
                               "': possible values are " + allowed);
  };
}

constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats{{
    {"table", Format::Table},
    {"fields", Format::Fields},
    {"json", Format::Json},
}};

constexpr std::array<std::pair<std::string_view, ColorChoice>, 3> kColorChoices{{
    {"auto", ColorChoice::Auto},
    {"always", ColorChoice::Always},
    {"never", ColorChoice::Never},
}};

constexpr std::array<std::pair<std::string_view, Endian>, 2> kEndians{{
    {"little", Endian::Little},
    {"big", Endian::Big},
}};

class CommandLine {
 public:
  CommandLine(std::string program, const Environment& env, Output& out)
      : app_(kDescription, std::move(program)), env_(env), out_(out) {
    define_top_level();
    define_decode();
    define_parse();
    define_print();
    define_read();
    define_write();
    define_watch();
    define_encode();
    define_dump();
    define_diff();
    define_help();
    app_.require_subcommand(0, 1);
    app_.failure_message(failure_message);
  }

  std::variant<Args, ParserExit> parse(int argc, const char* const* argv) {
    try {
      std::vector<std::string> arguments = empty_values_spelt_apart(argc, argv);
      app_.parse(arguments);
    } catch (const HelpSubcommand& request) {
      return written(show_help(request.topic));
    } catch (const CLI::ParseError& error) {
      std::ostringstream rejection;
      int status = app_.exit(error, help_, rejection);
      report_text(rejection.view());
      return written(ParserExit{status == 0 ? 0 : kRejectedStatus});
    }
    // Standard input can be read to its end once only.
    if (parse_->parsed() && names_standard_input(json_text_) && names_standard_input(file_text_)) {
      report_text(failure_message(
          &app_, CLI::ValidationError(
                     "the description and the file of pairs cannot both be standard input ('-')")));
      return ParserExit{kRejectedStatus};
    }
    if (const std::optional<std::string> clash = standard_input_clash()) {
      report_text(failure_message(&app_, CLI::ValidationError(*clash)));
      return ParserExit{kRejectedStatus};
    }
    args_.json = json_text_;
    if (width_option_->count() > 0) args_.max_width = width_;
    parse_values_.file = file_text_;
    if (decode_->parsed()) args_.command = decode_values_;
    if (parse_->parsed()) args_.command = parse_values_;
    dump_values_.file = dump_file_;
    diff_values_.before = before_file_;
    diff_values_.after = after_file_;
    if (print_->parsed()) args_.command = print_values_;
    for (const Session& session : {read_session_, write_session_, watch_session_}) {
      if (session.command->parsed() && !default_remote(session)) {
        return ParserExit{kRejectedStatus};
      }
    }
    if (read_->parsed()) args_.command = read_values_;
    if (write_session_.command->parsed()) args_.command = write_values_;
    if (watch_session_.command->parsed()) args_.command = watch_values_;
    if (encode_->parsed()) args_.command = encode_values_;
    if (dump_->parsed()) args_.command = dump_values_;
    if (diff_->parsed()) {
      diff_values_.options = dump_values_.options;
      args_.command = diff_values_;
    }
    return std::move(args_);
  }

 private:
  void define_top_level() {
    // The help and version options come after ours so that they are listed last.
    app_.set_help_flag();
    app_.add_option("-j,--json", json_text_,
                    "Path to JSON register description (generate with silkgen)")
        ->type_name("JSON")
        ->required();
    app_.add_flag("-d,--debug", args_.debug, "Enable debug logs")->disable_flag_override();
    width_option_ = app_.add_option_function<std::string>(
                            "-w,--max-width",
                            number_reader(width_, "--max-width <MAX_WIDTH>", parse_decimal_arg),
                            "Override max table width in characters")
                        ->type_name("MAX_WIDTH");
    app_.add_option_function<std::string>(
            "-f,--format", choice_reader(args_.format, "--format <FORMAT>", kFormats),
            "Output format: table, fields or json")
        ->type_name("FORMAT");
    app_.add_option_function<std::string>(
            "--color", choice_reader(args_.color, "--color <WHEN>", kColorChoices),
            "When to colour the output: auto, always or never")
        ->type_name("WHEN");
    app_.add_flag("--describe", args_.describe,
                  "Show the descriptions of an SVD file's records in the fields and json formats")
        ->disable_flag_override();
    list_help_last(app_);
    // "silkmap 0.1.0": the version line as it has always read (see kDescription).
    app_.set_version_flag("-V,--version", "silkmap 0.1.0", "Print version information");
  }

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

  // Each subcommand is given the help flag as it is made; making it again moves it after
  // the subcommand's own options.
  static void list_help_last(CLI::App& app) {
    app.set_help_flag("-h,--help", "Print help information");
  }

  void define_decode() {
    decode_ = app_.add_subcommand("decode");
    decode_
        ->add_option_function<std::string>(
            "ADDR", register_reader(decode_values_.name, decode_values_.addr, "<ADDR>"))
        ->type_name("")
        ->required();
    decode_
        ->add_option_function<std::string>(
            "VALUE", number_reader(decode_values_.value, "<VALUE>", parse_number_arg))
        ->type_name("")
        ->required();
    list_help_last(*decode_);
  }

  void define_parse() {
    parse_ =
        app_.add_subcommand("parse", "Parse a file of address/value pairs each on their own line");
    parse_->add_option("FILE", file_text_)->type_name("")->required();
    parse_
        ->add_flag("-i,--ignore-failure", parse_values_.ignore_failure,
                   "Continue parsing when errors are encountered")
        ->disable_flag_override();
    list_help_last(*parse_);
  }

  void define_print() {
    print_ = app_.add_subcommand(
        "print",
        "Print a list of addresses of registers with names matching the specified pattern");
    print_->add_option("PATTERN", print_values_.pattern)->type_name("")->required();
    list_help_last(*print_);
  }

  void define_read() {
    read_ = app_.add_subcommand(
        "read", "Read registers from a running chip through its debug server and decode them");
    read_->add_option("TARGET", read_values_.targets, "PERIPHERAL.REGISTER pattern or address")
        ->type_name("")
        ->required();
    read_
        ->add_flag("--force", read_values_.force,
                   "Also read registers whose read changes them, and write-only ones")
        ->disable_flag_override();
    read_session_ = add_session_options(*read_, read_values_.remote, read_values_.timeout);
    list_help_last(*read_);
  }

  void define_write() {
    CLI::App* write = app_.add_subcommand(
        "write", "Write fields of a register of a running chip through its debug server");
    write
        ->add_option_function<std::string>(
            "REGISTER", register_reader(write_values_.name, write_values_.addr, "<REGISTER>"),
            "The register, by name (PERIPHERAL.REGISTER or REGISTER) or by address")
        ->type_name("")
        ->required();
    write
        ->add_option("ASSIGNMENT", write_values_.assignments,
                     "FIELD=VALUE: a number, or one of the field's value names; =VALUE for the "
                     "whole register")
        ->type_name("")
        ->required();
    write
        ->add_flag("--dry-run", write_values_.dry_run,
                   "Show what would be written without writing it")
        ->disable_flag_override();
    write_session_ = add_session_options(*write, write_values_.remote, write_values_.timeout);
    list_help_last(*write);
  }

  void define_watch() {
    CLI::App* watch = app_.add_subcommand(
        "watch", "Read registers of a running chip again and again and show what changes");
    watch->add_option("TARGET", watch_values_.targets, "PERIPHERAL.REGISTER pattern or address")
        ->type_name("")
        ->required();
    watch
        ->add_option_function<std::string>(
            "--interval", seconds_reader(watch_values_.interval, "--interval <SECONDS>"),
            "Seconds between two reads, 1 by default")
        ->type_name("SECONDS");
    watch
        ->add_option_function<std::string>(
            "--count",
            [this, number = number_reader(watch_values_.count, "--count <N>", parse_decimal_arg)](
                const std::string& text) {
              number(text);
              if (watch_values_.count == 0) {
                throw CLI::ValidationError("invalid value '" + text +
                                           "' for '--count <N>': the count must be at least 1");
              }
            },
            "End after this many reads [default: until interrupted]")
        ->type_name("N");
    watch
        ->add_flag("--force", watch_values_.force,
                   "Also read registers whose read changes them, and write-only ones")
        ->disable_flag_override();
    watch_session_ = add_session_options(*watch, watch_values_.remote, watch_values_.timeout);
    list_help_last(*watch);
  }

  // A subcommand that talks to a debug server, its --remote and where that goes.
  struct Session {
    CLI::App* command = nullptr;
    CLI::Option* remote = nullptr;
    remote::Endpoint* endpoint = nullptr;
  };

  // What every subcommand that talks to a debug server takes.
  Session add_session_options(CLI::App& command, remote::Endpoint& endpoint,
                              std::chrono::nanoseconds& timeout) {
    CLI::Option* remote_option =
        command
            .add_option_function<std::string>(
                "--remote",
                [&endpoint](const std::string& text) {
                  endpoint = endpoint_or_throw(text, "'--remote <HOST:PORT>'");
                },
                "The debug server, by default $HEXLORE_REMOTE, else localhost:3333")
            ->type_name("HOST:PORT");
    command
        .add_option_function<std::string>(
            "--timeout", seconds_reader(timeout, "--timeout <SECONDS>"),
            "Seconds to wait for each answer of the server, 5 by default")
        ->type_name("SECONDS");
    return Session{&command, remote_option, &endpoint};
  }

  static remote::Endpoint endpoint_or_throw(const std::string& text, const std::string& source) {
    auto endpoint = remote::parse_endpoint(text);
    if (!endpoint) {
      throw CLI::ValidationError("invalid value '" + text + "' for " + source + ": " +
                                 endpoint.error().message());
    }
    return *endpoint;
  }

  // Without --remote, the variable names the server. A bad value is rejected as the option
  // would be; false when it was.
  bool default_remote(const Session& session) {
    if (session.remote->count() > 0) return true;
    if (!env_.remote || env_.remote->empty()) return true;
    try {
      *session.endpoint = endpoint_or_throw(*env_.remote, "HEXLORE_REMOTE");
    } catch (const CLI::ValidationError& error) {
      report_text(failure_message(&app_, error));
      return false;
    }
    return true;
  }

  void define_encode() {
    encode_ = app_.add_subcommand(
        "encode", "Print the register value that the given field values make, decoded");
    encode_
        ->add_option_function<std::string>(
            "REGISTER", register_reader(encode_values_.name, encode_values_.addr, "<REGISTER>"),
            "The register, by name (PERIPHERAL.REGISTER or REGISTER) or by address")
        ->type_name("")
        ->required();
    encode_
        ->add_option_function<std::string>(
            "--from",
            [this, number = number_reader(encode_values_.from, "--from <VALUE>", parse_number_arg)](
                const std::string& text) {
              encode_values_.from_reset = text == "reset";
              if (!encode_values_.from_reset) number(text);
            },
            "The value to start from, or 'reset' for the register's reset value [default: 0]")
        ->type_name("VALUE");
    encode_
        ->add_option("ASSIGNMENT", encode_values_.assignments,
                     "FIELD=VALUE: a number, or one of the field's value names")
        ->type_name("")
        ->required();
    list_help_last(*encode_);
  }

  // --input, --base and --endian, which dump and diff share.
  void add_dump_options(CLI::App& app) {
    DumpOptions& options = dump_values_.options;
    app.add_option_function<std::string>(
           "--input",
           [&options](const std::string& text) {
             std::string allowed;
             for (const DumpFormEntry& entry : dump_forms()) {
               if (entry.name == text) {
                 options.form = entry.form;
                 return;
               }
               allowed += (allowed.empty() ? "" : ", ") + std::string(entry.name);
             }
             throw CLI::ValidationError("invalid value '" + text +
                                        "' for '--input <FORM>': possible values are " + allowed);
           },
           "The form of the dump (default: chosen by its first line): openocd, gdb, jlink, "
           "xxd, hexdump, ihex, srec, binary or pairs")
        ->type_name("FORM");
    app.add_option_function<std::string>(
           "--base",
           [&options](const std::string& text) {
             std::uint64_t base = 0;
             number_reader(base, "--base <ADDR>", parse_number_arg)(text);
             options.base = base;
           },
           "Address added to every address of the dump (default 0); a binary dump needs it")
        ->type_name("ADDR");
    app.add_option_function<std::string>(
           "--endian", choice_reader(options.endian, "--endian <ORDER>", kEndians),
           "How the bytes of a value lie in memory: little (default) or big")
        ->type_name("ORDER");
  }

  void define_dump() {
    dump_ = app_.add_subcommand("dump", "Decode every register that lies in a memory dump");
    add_dump_options(*dump_);
    dump_->add_option("FILE", dump_file_)->type_name("")->required();
    list_help_last(*dump_);
  }

  void define_diff() {
    diff_ = app_.add_subcommand("diff",
                                "Show the registers whose values differ between two memory dumps");
    add_dump_options(*diff_);
    diff_->add_option("BEFORE", before_file_)->type_name("")->required();
    diff_->add_option("AFTER", after_file_)->type_name("")->required();
    list_help_last(*diff_);
  }

  // Standard input can be read to its end once only.
  std::optional<std::string> standard_input_clash() const {
    const bool json = names_standard_input(json_text_);
    if (dump_->parsed() && json && names_standard_input(dump_file_)) {
      return "the description and the dump cannot both be standard input ('-')";
    }
    if (diff_->parsed()) {
      const int readers = int{json} + int{names_standard_input(before_file_)} +
                          int{names_standard_input(after_file_)};
      if (readers > 1)
        return "only one of the description and the two dumps can be standard input ('-')";
    }
    return std::nullopt;
  }

  void define_help() {
    CLI::App* help =
        app_.add_subcommand("help", "Print this message or the help of the given subcommand(s)");
    CLI::Option* topic =
        help->add_option("SUBCOMMAND", help_topic_, "The subcommand whose help to print")
            ->type_name("");
    list_help_last(*help);
    // Throwing here skips the check for leftovers that the top level would make, so the
    // subcommand makes it: an unknown option or a second topic is a rejection, not help.
    help->parse_complete_callback([this, help, topic] {
      if (help->remaining_size() > 0) throw CLI::ExtrasError(help->get_name(), help->remaining());
      if (topic->count() == 0) throw HelpSubcommand{};
      throw HelpSubcommand{help_topic_};
    });
  }

  ParserExit show_help(const std::optional<std::string>& topic) {
    // Asking the app itself would show the help of the selected subcommand: `help`.
    if (!topic) {
      help_ << app_.get_formatter()->make_help(&app_, app_.get_name(), CLI::AppFormatMode::Normal);
      return ParserExit{0};
    }
    for (const CLI::App* sub : app_.get_subcommands({})) {
      if (sub->get_name() == *topic) {
        help_ << sub->help(app_.get_name());
        return ParserExit{0};
      }
    }
    report_text(
        failure_message(&app_, CLI::ValidationError("unrecognized subcommand '" + *topic + "'")));
    return ParserExit{kRejectedStatus};
  }

  // Help and version go out through the writer of standard output, so that a failed write
  // ends the run with the system's error like every other output does.
  ParserExit written(ParserExit exit) {
    out_.append(help_.view());
    if (auto flushed = out_.flush(); !flushed) return ParserExit{1, std::move(flushed).error()};
    return exit;
  }

  CLI::App app_;
  const Environment& env_;
  Output& out_;
  std::ostringstream help_;  // what the parser has for standard output
  Args args_;
  std::string json_text_;
  CLI::Option* width_option_ = nullptr;
  std::uint64_t width_ = 0;
  Decode decode_values_;
  Parse parse_values_;
  Print print_values_;
  Read read_values_;
  Write write_values_;
  Watch watch_values_;
  Session read_session_;
  Session write_session_;
  Session watch_session_;
  Encode encode_values_;
  DumpCommand dump_values_;  // its options serve diff too
  DiffCommand diff_values_;
  std::string dump_file_;
  std::string before_file_;
  std::string after_file_;
  CLI::App* dump_ = nullptr;
  CLI::App* diff_ = nullptr;
  std::string file_text_;
  std::string help_topic_;
  CLI::App* decode_ = nullptr;
  CLI::App* parse_ = nullptr;
  CLI::App* print_ = nullptr;
  CLI::App* read_ = nullptr;
  CLI::App* encode_ = nullptr;
};

// The usage line names the program by the file it was started as.
std::string program_name(int argc, const char* const* argv) {
  if (argc < 1 || argv[0] == nullptr) return "hexlore";
  std::string name = std::filesystem::path(argv[0]).filename().string();
  return name.empty() ? "hexlore" : name;
}

}  // namespace

Result<std::uint64_t> parse_number_arg(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return parse_digits(text.substr(2), 16);
  }
  return parse_digits(text, 10);
}

Result<std::chrono::nanoseconds> parse_seconds_arg(std::string_view text) {
  double seconds = 0;
  const auto [end, problem] =
      std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  if (text.empty() || problem != std::errc() || end != text.data() + text.size()) {
    return silkmap::parsers::fail("expected a number of seconds, such as 5 or 0.5");
  }
  // A day is long enough for any answer, and keeps the count of nanoseconds in range.
  if (!(seconds > 0) || seconds > 86400) {
    return silkmap::parsers::fail("the seconds must be more than 0 and at most 86400");
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(seconds));
}

Result<std::uint64_t> parse_decimal_arg(std::string_view text) {
  return parse_digits(text, 10);
}

std::variant<Args, ParserExit> parse_command_line(int argc, const char* const* argv,
                                                  const Environment& env, Output& out) {
  CommandLine command_line(program_name(argc, argv), env, out);
  return command_line.parse(argc, argv);
}

}  // namespace hexlore
