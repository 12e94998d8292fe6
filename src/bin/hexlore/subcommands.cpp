/*
 * Declares the command line of the program and its subcommands, and ties each subcommand to the
 * code that runs it. A define function registers options whose readers write straight into the
 * subcommand's values during the parse. A settle function, where there is one, then checks
 * combinations that one option alone cannot show and fills in what the environment supplies; it
 * returns the text of a refusal, or nullopt to go on. It has to come after the parse, since it
 * asks which options were given. The run function gets the finished values, and the table at the
 * end gathers it all.
 */
#include "subcommands.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "built_in_cores.hpp"
#include "decode/input/dump_forms.hpp"
#include "decode/register_names.hpp"
#include "environment.hpp"
#include "history_location.hpp"
#include "modes/check_command.hpp"
#include "modes/chip/fault_command.hpp"
#include "modes/chip/read_command.hpp"
#include "modes/chip/session_options.hpp"
#include "modes/chip/watch_command.hpp"
#include "modes/chip/write_command.hpp"
#include "modes/console/console_mode.hpp"
#include "modes/decode_command.hpp"
#include "modes/diff_command.hpp"
#include "modes/dump_command.hpp"
#include "modes/encode_command.hpp"
#include "modes/parse_command.hpp"
#include "modes/print_command.hpp"
#include "modes/trace_command.hpp"
#include "number_args.hpp"
#include "remote/endpoint.hpp"
#include "standard_input.hpp"

namespace hexlore {

using silkmap::parsers::Hwio;
using silkmap::parsers::Result;

namespace {

// A number read with `parse` into `into`, a number or an optional one.
template <class Number>
TextReader number_into(Number& into, Result<std::uint64_t> (*parse)(std::string_view)) {
  // The reader keeps a reference to its target, so the target must stay in place until the parse
  // is over. A text that is refused leaves the target as it was.
  return [&into, parse](std::string_view text) -> Result<void> {
    Result<std::uint64_t> number = parse(text);
    if (!number) return pass_on(std::move(number));
    into = *number;
    return {};
  };
}

// A register argument: a name when it looks like one, else a number of the decode
// subcommand, refused with the reason as a number is.
TextReader register_into(std::string& name, std::uint64_t& address) {
  // Only one of the two targets is written: a name leaves the address as it was, and a number
  // leaves the name as it was. The inner number reader is built once and kept in the closure, with
  // its own reference to the address.
  return [&name, number = number_into(address, parse_number_arg)](std::string_view text) {
    if (!looks_like_register_name(text)) return number(text);
    name = text;
    return Result<void>{};
  };
}

// Seconds, as --timeout and --interval take them.
TextReader seconds_into(std::chrono::nanoseconds& into) {
  return [&into](std::string_view text) -> Result<void> {
    Result<std::chrono::nanoseconds> seconds = parse_seconds_arg(text);
    if (!seconds) return pass_on(std::move(seconds));
    into = *seconds;
    return {};
  };
}

// The count is written out, so it has to grow with the rows: a count larger than the rows would
// compile and leave an empty word among the choices. The help of --format spells out the same
// words and has to be changed along with them.
constexpr std::array<Choice<Format>, 5> kFormats{{
    {"table", Format::Table},
    {"fields", Format::Fields},
    {"json", Format::Json},
    {"pairs", Format::Pairs},
    {"line", Format::Line},
}};

// These words are repeated in the help of --color, which does not follow the table by itself.
constexpr std::array<Choice<ColorChoice>, 3> kColorChoices{{
    {"auto", ColorChoice::Auto},
    {"always", ColorChoice::Always},
    {"never", ColorChoice::Never},
}};

constexpr std::array<Choice<Endian>, 2> kEndians{{
    {"little", Endian::Little},
    {"big", Endian::Big},
}};

// --input takes the forms by the names that the readers of dumps give them.
std::vector<Choice<DumpForm>> dump_form_choices() {
  // The choices follow dump_forms() by themselves, but the help of --input lists the names by
  // hand, so a new form needs its name added there too.
  std::vector<Choice<DumpForm>> choices;
  for (const DumpFormEntry& entry : dump_forms()) choices.push_back({entry.name, entry.form});
  return choices;
}

// --core takes every architecture there is a core description of, also one that a build
// went without, which is then an error of the run rather than an unknown word.
std::vector<Choice<std::string_view>> core_choices() {
  // The word typed and the value stored are the same text, so what reaches the program's options
  // is the architecture's name itself and not an enumerator.
  std::vector<Choice<std::string_view>> choices;
  for (const std::string_view architecture : kCoreArchitectures) {
    choices.push_back({architecture, architecture});
  }
  return choices;
}

int standard_input_count(std::span<const std::filesystem::path> paths) {
  return static_cast<int>(std::count_if(paths.begin(), paths.end(), names_standard_input));
}

// Standard input can be read to its end once only: the descriptions and the subcommand's
// `files` that would read it.
int standard_input_readers(const ParsedLine& line,
                           std::initializer_list<const std::filesystem::path*> files) {
  // With "-j -" and a file argument "-" this gives 2, which the settle functions refuse; 1 means
  // that a single reader has the stream to itself. The pointers in `files` are followed unchecked,
  // so none may be null.
  int readers = standard_input_count(line.descriptions);
  for (const std::filesystem::path* file : files) readers += int{names_standard_input(*file)};
  return readers;
}

// The texts that two subcommands share.
constexpr const char* kTargetHelp = "PERIPHERAL.REGISTER pattern or address";
constexpr const char* kForceHelp =
    "Also read registers whose read changes them, and write-only ones";
constexpr const char* kRegisterHelp =
    "The register, by name (PERIPHERAL.REGISTER or REGISTER) or by address";

// Address and value go through the same number parser, so both accept the same ways of writing a
// number; only the address may be a register's name instead.
void define_decode(CommandSyntax& syntax, Decode& decode) {
  syntax.option({.names = "ADDR", .required = true}, register_into(decode.name, decode.addr));
  syntax.option({.names = "VALUE", .required = true}, number_into(decode.value, parse_number_arg));
}

void define_parse(CommandSyntax& syntax, Parse& parse) {
  syntax.text({.names = "FILE", .required = true, .files = true}, parse.file);
  syntax.flag(
      {.names = "-i,--ignore-failure", .help = "Continue parsing when errors are encountered"},
      parse.ignore_failure);
}

// Unpacks the values for run_parse(), which takes the file and the flag one by one, while the
// table's function pointer passes them as a single object.
Result<void> run_parse_command(const Hwio& description, const Parse& parse,
                               const DecodeSettings& settings, Output& out) {
  return run_parse(description, parse.file, parse.ignore_failure, settings, out);
}

std::optional<std::string> settle_parse(Parse& parse, const ParsedLine& line) {
  // "-j - parse -" counts 2 and is refused; "-j chip.json parse -" counts 1 and goes on.
  if (standard_input_readers(line, {&parse.file}) < 2) return std::nullopt;
  return "the description and the file of pairs cannot both be standard input ('-')";
}

void define_print(CommandSyntax& syntax, Print& print) {
  syntax.text({.names = "PATTERN", .required = true}, print.pattern);
}

// Of the settings, only the format and the escaping of control characters reach run_print(); a new
// setting has no effect on this subcommand until it is passed on here.
Result<void> run_print_command(const Hwio& description, const Print& print,
                               const DecodeSettings& settings, Output& out) {
  return run_print(description, print.pattern, settings.format, settings.styling.escape_controls,
                   out);
}

// HOST:PORT, as --remote and the variable that stands in for it take it.
TextReader endpoint_into(remote::Endpoint& into) {
  // Also called directly by settle_session() on the variable's text, so that the option and the
  // variable are held to one syntax. The endpoint is replaced only when the whole text has been
  // understood.
  return [&into](std::string_view text) -> Result<void> {
    Result<remote::Endpoint> endpoint = remote::parse_endpoint(text);
    if (!endpoint) return pass_on(std::move(endpoint));
    into = *std::move(endpoint);
    return {};
  };
}

// Where the debug server is and how long to wait for it: what every subcommand that talks to
// one takes.
void define_server_options(CommandSyntax& syntax, SessionOptions& session) {
  // Kept apart from define_session_options() because fault takes these two options but not --halt.
  // The defaults named in the help are not set here: without the option, the reader does not run
  // and the value stays what the session started with.
  syntax.option({.names = "--remote",
                 .value_name = "HOST:PORT",
                 .help = "The debug server, by default $HEXLORE_REMOTE, else localhost:3333"},
                endpoint_into(session.remote));
  syntax.option({.names = "--timeout",
                 .value_name = "SECONDS",
                 .help = "Seconds to wait for each answer of the server, 5 by default"},
                seconds_into(session.timeout));
}

// What read, write and watch take: the server, and what the target is left as.
void define_session_options(CommandSyntax& syntax, SessionOptions& session) {
  // Callers pass their own values object, which is taken here as the SessionOptions it contains;
  // the readers therefore write into the subcommand's values directly and nothing has to be copied
  // back after the parse.
  define_server_options(syntax, session);
  syntax.flag({.names = "--halt",
               .help = "Leave the target halted at the end instead of letting it run on"},
              session.halt);
}

// Without --remote, the variable names the server; a bad value is refused as the option's
// would be.
template <class Values>
std::optional<std::string> settle_session(Values& values, const ParsedLine& line) {
  // Works for values that are also SessionOptions, and needs "--remote" to have been declared on
  // the same syntax, as define_server_options() does.
  SessionOptions& session = values;
  const std::optional<std::string>& variable = line.env.remote;
  // The order of precedence is the option, then the variable, then the default already in the
  // session. A variable that is set but empty counts as unset, so it does not turn into an error
  // about an invalid endpoint.
  if (line.syntax.given("--remote") || !variable || variable->empty()) return std::nullopt;
  // Makes the option's reader and runs it at once on the variable's text.
  Result<void> taken = endpoint_into(session.remote)(*variable);
  if (taken) return std::nullopt;
  // Names the variable, because the user typed no option that the message could point to.
  return "invalid value '" + *variable + "' for HEXLORE_REMOTE: " + taken.error().message();
}

void define_read(CommandSyntax& syntax, Read& read) {
  // Targets are kept as text: whether one is a pattern or an address is not decided during the
  // parse, when there is no description at hand to look names up in.
  syntax.texts({.names = "TARGET", .help = kTargetHelp, .required = true}, read.targets);
  syntax.flag({.names = "--force", .help = kForceHelp}, read.force);
  syntax.flag({.names = "--list",
               .help = "List the registers the targets name (address, size in bytes, name) "
                       "instead of reading them; no server is asked"},
              read.list);
  // The session options are declared even though --list asks no server, so "--list --remote
  // HOST:PORT" still parses, and a malformed endpoint is still refused.
  define_session_options(syntax, read);
}

void define_write(CommandSyntax& syntax, Write& write) {
  syntax.option({.names = "REGISTER", .help = kRegisterHelp, .required = true},
                register_into(write.name, write.addr));
  // Assignments are stored unparsed, since field names and value names mean something only against
  // the register's description, which run_write() receives and this function does not.
  syntax.texts({.names = "ASSIGNMENT",
                .help = "FIELD=VALUE: a number, or one of the field's value names; =VALUE for "
                        "the whole register",
                .required = true},
               write.assignments);
  // A dry run is only recorded here; nothing in the parse keeps the other options from being given
  // with it.
  syntax.flag({.names = "--dry-run", .help = "Show what would be written without writing it"},
              write.dry_run);
  define_session_options(syntax, write);
}

void define_watch(CommandSyntax& syntax, Watch& watch) {
  syntax.texts({.names = "TARGET", .help = kTargetHelp, .required = true}, watch.targets);
  // Shares its reader with --timeout and --timeout-after, so a change to how seconds are parsed
  // changes these options together.
  syntax.option({.names = "--interval",
                 .value_name = "SECONDS",
                 .help = "Seconds between two reads, 1 by default"},
                seconds_into(watch.interval));
  // Has a reader of its own instead of number_into() because of the extra check for zero, and
  // reads with the decimal parser rather than the one for addresses and values.
  syntax.option({.names = "--count",
                 .value_name = "N",
                 .help = "End after this many reads [default: until interrupted]"},
                [&watch](std::string_view text) -> Result<void> {
                  Result<std::uint64_t> count = parse_decimal_arg(text);
                  if (!count) return pass_on(std::move(count));
                  // Zero reads would leave nothing to show. Leaving the option out is the way to
                  // ask for no limit, so 0 is refused rather than taken to mean that.
                  if (*count == 0) return silkmap::parsers::fail("the count must be at least 1");
                  watch.count = *count;
                  return {};
                });
  // Each use adds one condition to the list. An empty list is how settle_watch() sees that --until
  // was not given.
  syntax.repeated_text({.names = "--until",
                        .value_name = "CONDITION",
                        .help = "End as soon as the condition holds: "
                                "PERIPHERAL.REGISTER.FIELD==VALUE or !=VALUE; all of them when "
                                "repeated"},
                       watch.until);
  syntax.option({.names = "--timeout-after",
                 .value_name = "SECONDS",
                 .help = "Fail if the --until conditions do not hold within this many seconds"},
                seconds_into(watch.timeout_after));
  syntax.flag({.names = "--timestamps", .help = "Show each read's time since the first read"},
              watch.timestamps);
  syntax.flag({.names = "--force", .help = kForceHelp}, watch.force);
  define_session_options(syntax, watch);
}

// --timeout-after bounds the wait for --until, and means nothing without it.
std::optional<std::string> settle_watch(Watch& watch, const ParsedLine& line) {
  // Asks whether the option was given, not what its value is, so that a value that happens to
  // equal the default is refused as well.
  if (line.syntax.given("--timeout-after") && watch.until.empty()) {
    return "--timeout-after needs --until";
  }
  // The session comes last, so a line wrong in both ways hears about --timeout-after before a bad
  // HEXLORE_REMOTE.
  return settle_session(watch, line);
}

void define_console(CommandSyntax& syntax, Console& console) {
  // There are no positional arguments here: what to read or write is typed at the prompt, and the
  // command line only settles the connection and whether reads are forced.
  syntax.flag({.names = "--force", .help = kForceHelp}, console.force);
  define_session_options(syntax, console);
}

// The console keeps its typed lines apart from the decode prompt's.
std::optional<std::string> settle_console(Console& console, const ParsedLine& line) {
  // The location depends on the environment, which the define function does not see, so it is
  // filled in here. It is set before the session is settled and does not depend on how that ends.
  console.history = console_history_location(line.env);
  return settle_session(console, line);
}

void define_encode(CommandSyntax& syntax, Encode& encode) {
  // Static, because the reader below runs during the parse, after define_encode() has returned,
  // and uses this word without capturing it.
  static constexpr std::string_view kReset = "reset";
  syntax.option({.names = "REGISTER", .help = kRegisterHelp, .required = true},
                register_into(encode.name, encode.addr));
  syntax.option(
      {.names = "--from",
       .value_name = "VALUE",
       .help = "The value to start from, or 'reset' for the register's reset value [default: 0]",
       .words = {std::string(kReset)}},
      [&encode, number = number_into(encode.from, parse_number_arg)](std::string_view text) {
        // Set on every reading, so a number also clears the flag. "--from reset" makes it true and
        // leaves encode.from alone; anything else makes it false and has to pass as a number, or
        // the option is refused.
        encode.from_reset = text == kReset;
        if (!encode.from_reset) return number(text);
        return Result<void>{};
      });
  // Unlike the help of write, this one offers no "=VALUE" form; a whole value to begin with is
  // given by --from.
  syntax.texts({.names = "ASSIGNMENT",
                .help = "FIELD=VALUE: a number, or one of the field's value names",
                .required = true},
               encode.assignments);
}

// --input, --base, --endian and -i, which dump and diff share.
void define_dump_options(CommandSyntax& syntax, DumpOptions& options) {
  // Without the option, options.form keeps the value it started with, and choosing by the text of
  // the dump is left to the code that reads it.
  syntax.choice({.names = "--input",
                 .value_name = "FORM",
                 .help = "The form of the dump (default: chosen by its text): openocd, gdb, "
                         "jlink, xxd, xxd-e, hexdump, ihex, srec, jsonl, binary or pairs"},
                options.form, dump_form_choices());
  // The base is only stored here. That a binary dump needs one cannot be checked during the parse,
  // since the form may not be known before the file has been looked at.
  syntax.option({.names = "--base",
                 .value_name = "ADDR",
                 .help = "Address added to the offsets of a file (binary, xxd, xxd-e, hexdump, "
                         "ihex, srec; default 0), never to the addresses a debugger showed; a "
                         "binary dump needs it"},
                number_into(options.base, parse_number_arg));
  syntax.choice({.names = "--endian",
                 .value_name = "ORDER",
                 .help = "How the bytes of a value lie in memory: little (default) or big"},
                options.endian, kEndians);
  syntax.flag({.names = "-i,--ignore-failure",
               .help = "Pass over the lines that do not fit the dump's form, and count them"},
              options.ignore_misfits);
}

void define_dump(CommandSyntax& syntax, DumpCommand& dump) {
  // Both dump and diff declare these options through the one function, so an option added there
  // appears in both and must make sense for either.
  define_dump_options(syntax, dump.options);
  syntax.text({.names = "FILE", .required = true, .files = true}, dump.file);
}

Result<void> run_dump_command(const Hwio& description, const DumpCommand& dump,
                              const DecodeSettings& settings, Output& out) {
  return run_dump(description, dump, settings, out);
}

std::optional<std::string> settle_dump(DumpCommand& dump, const ParsedLine& line) {
  // Counts the dump together with the -j arguments: a dump piped in is fine as long as the
  // description comes from a file.
  if (standard_input_readers(line, {&dump.file}) < 2) return std::nullopt;
  return "the description and the dump cannot both be standard input ('-')";
}

void define_diff(CommandSyntax& syntax, DiffCommand& diff) {
  define_dump_options(syntax, diff.options);
  // The three bases are stored apart, and nothing in the settling merges them, so it falls to
  // run_diff() to prefer a side's own base to the common one.
  syntax.option({.names = "--base-before",
                 .value_name = "ADDR",
                 .help = "--base for BEFORE alone, in place of --base"},
                number_into(diff.base_before, parse_number_arg));
  syntax.option({.names = "--base-after",
                 .value_name = "ADDR",
                 .help = "--base for AFTER alone, in place of --base"},
                number_into(diff.base_after, parse_number_arg));
  syntax.flag({.names = "--live",
               .help = "Compare BEFORE with the chip itself, read through its debug server now, "
                       "in place of AFTER"},
              diff.live);
  syntax.flag({.names = "--force", .help = kForceHelp}, diff.force);
  // Declared whether or not --live is given, because the parser reads options in whatever
  // combination they come; settle_diff_sides() refuses them afterwards when there is no chip to
  // talk to.
  define_session_options(syntax, diff);
  syntax.text({.names = "BEFORE", .required = true, .files = true}, diff.before);
  // Required unless --live, which the settling checks: the parser knows of no such rule.
  syntax.text({.names = "AFTER", .files = true}, diff.after);
}

Result<void> run_diff_command(const Hwio& description, const DiffCommand& diff,
                              const DecodeSettings& settings, Output& out) {
  return run_diff(description, diff, settings, out);
}

// With --live the chip is the second side: one file, and the options of a session; without
// it, two files and none of them.
std::optional<std::string> settle_diff_sides(DiffCommand& diff, const ParsedLine& line) {
  // Asks the syntax whether the argument was given instead of testing the path for emptiness, so
  // an argument typed as an empty string still counts as a second file.
  const bool two_files = line.syntax.given("AFTER");
  if (!diff.live) {
    if (!two_files) return "AFTER is required";
    // Lists --force and the options of define_session_options() by name. An option added there has
    // to be added here and in settle_check() too, or it would be accepted without --live and have
    // no effect.
    for (const std::string_view option : {"--force", "--remote", "--timeout", "--halt"}) {
      if (line.syntax.given(option)) return std::string(option) + " needs --live";
    }
    return std::nullopt;
  }
  if (two_files) {
    return "with --live, diff takes one file, BEFORE, and reads the chip in place of AFTER";
  }
  // With --live there is no second file whose offsets this base could shift. --base and
  // --base-before stay allowed, since BEFORE is still a file.
  if (line.syntax.given("--base-after")) return "--base-after cannot be used with --live";
  // Reached only with --live, so a bad HEXLORE_REMOTE does not stop a comparison of two files.
  return settle_session(diff, line);
}

std::optional<std::string> settle_diff(DiffCommand& diff, const ParsedLine& line) {
  // The sides are settled first, so a missing AFTER or a stray option is reported before a clash
  // over standard input.
  if (std::optional<std::string> refusal = settle_diff_sides(diff, line)) return refusal;
  // "diff - -" counts 2 even when the description is a file, so it is refused. With --live, AFTER
  // cannot have been given by this point, which leaves BEFORE and the descriptions to count.
  if (standard_input_readers(line, {&diff.before, &diff.after}) < 2) {
    return std::nullopt;
  }
  return "only one of the description and the two dumps can be standard input ('-')";
}

// The trace's forms by the names of their readers.
std::vector<Choice<TraceForm>> trace_form_choices() {
  // Follows kTraceForms by itself, while the help of --input in define_trace() names the forms by
  // hand.
  std::vector<Choice<TraceForm>> choices;
  for (const TraceFormName& entry : kTraceForms) choices.push_back({entry.name, entry.form});
  return choices;
}

// NAME=ADDR of --device, the address a number as decode reads one.
TextReader device_into(std::vector<DeviceBase>& into) {
  return [&into](std::string_view text) -> Result<void> {
    // Splits at the first '=', so a name cannot contain one. "uart=0x40011000" has it at position
    // 4: the name is "uart" and "0x40011000" goes to the number parser.
    const std::size_t equals = text.find('=');
    // A missing '=' and an empty name get the same refusal. An empty address, as in "uart=",
    // passes this test: the substring after the last character is empty, and the number parser
    // decides on it.
    if (equals == std::string_view::npos || equals == 0) {
      return silkmap::parsers::fail("expected NAME=ADDR");
    }
    Result<std::uint64_t> base = parse_number_arg(text.substr(equals + 1));
    if (!base) return pass_on(std::move(base));
    // The name is copied into a string of its own, since the text is only a view. Entries are
    // appended in the order given, and a name used twice is kept twice.
    into.push_back({std::string(text.substr(0, equals)), *base});
    return {};
  };
}

void define_trace(CommandSyntax& syntax, TraceCommand& trace) {
  // One word that stands for true: giving it switches from_reset on, and there is no word for
  // false, because leaving the option out says that. Unlike --from of encode, it takes no number.
  static constexpr std::array<Choice<bool>, 1> kStarts{{{"reset", true}}};
  syntax.choice({.names = "--input",
                 .value_name = "FORM",
                 .help = "The form of the trace (default: chosen by its first line): qemu, "
                         "regmap or events"},
                trace.form, trace_form_choices());
  syntax.choice({.names = "--from",
                 .value_name = "START",
                 .help = "'reset': start from the registers' reset values [default: unknown]"},
                trace.from_reset, kStarts);
  syntax.flag({.names = "--changes", .help = "Leave out the accesses that change nothing"},
              trace.changes_only);
  syntax.repeated_text({.names = "--field",
                        .value_name = "FIELD",
                        .help = "PERIPHERAL.REGISTER.FIELD: show only the accesses that change "
                                "it (may be repeated)"},
                       trace.fields);
  // --summary and --summary-only set separate flags and neither sets the other, so code that asks
  // whether a summary is wanted has to look at both.
  syntax.flag({.names = "--summary",
               .help = "After the events, each register accessed: its reads, writes and last "
                       "value"},
              trace.summary);
  syntax.flag({.names = "--summary-only", .help = "The summary without the events"},
              trace.summary_only);
  syntax.flag({.names = "-i,--ignore-failure",
               .help = "Pass over the lines of no trace form, and count them"},
              trace.ignore_failure);
  // A repeated option with a reader, not repeated text, so that a malformed NAME=ADDR is refused
  // during the parse rather than once the trace is being read.
  syntax.repeated_option({.names = "--device",
                          .value_name = "NAME=ADDR",
                          .help = "The base address of a regmap device by its name (may be "
                                  "repeated)"},
                         device_into(trace.devices));
  syntax.text({.names = "FILE", .required = true, .files = true}, trace.file);
}

Result<void> run_trace_command(const Hwio& description, const TraceCommand& trace,
                               const DecodeSettings& settings, Output& out) {
  return run_trace(description, trace, settings, out);
}

std::optional<std::string> settle_trace(TraceCommand& trace, const ParsedLine& line) {
  // The trace file is the one input besides the descriptions that can claim the stream; --device
  // and --field take their text from the command line.
  if (standard_input_readers(line, {&trace.file}) < 2) return std::nullopt;
  return "the description and the trace cannot both be standard input ('-')";
}

void define_check(CommandSyntax& syntax, Check& check) {
  syntax.flag({.names = "--live",
               .help = "Also read the chip through its debug server and compare its registers "
                       "with their reset values"},
              check.live);
  syntax.flag({.names = "--force", .help = kForceHelp}, check.force);
  // As in diff, the session's options are always declared and the settling refuses them when
  // --live is missing.
  define_session_options(syntax, check);
}

// The options of a session mean something with --live only.
std::optional<std::string> settle_check(Check& check, const ParsedLine& line) {
  // Without --live the variable is not looked at, so a malformed HEXLORE_REMOTE does not keep a
  // description from being checked offline.
  if (check.live) return settle_session(check, line);
  // The first option found in this order is the one named: with both --timeout and --force given,
  // the message speaks of --force.
  for (const std::string_view option : {"--force", "--remote", "--timeout", "--halt"}) {
    if (line.syntax.given(option)) return std::string(option) + " needs --live";
  }
  return std::nullopt;
}

void define_fault(CommandSyntax& syntax, Fault& fault) {
  // Stored in a flag of its own; the session's halt is not touched here, so run_fault() has to go
  // by this flag to decide how the target is left.
  syntax.flag(
      {.names = "--resume", .help = "Let the target run on afterwards; by default it stays halted"},
      fault.resume);
  syntax.flag({.names = "--force", .help = "Also read fault registers whose read changes them"},
              fault.force);
  // A crashed target is left halted anyway; --resume says otherwise.
  define_server_options(syntax, fault);
}

}  // namespace

void define_program_options(CommandSyntax& syntax, Args& args) {
  // The help text reads as users and the completions know it; it stays exactly so, also now
  // that -j may be given once for each file of a chip's description.
  syntax.repeated_text({.names = "-j,--json",
                        .value_name = "JSON",
                        .help = "Path to JSON register description (generate with silkgen)",
                        .required = true,
                        .files = true},
                       args.descriptions);
  syntax.flag({.names = "-d,--debug", .help = "Enable debug logs"}, args.debug);
  // Read with the decimal parser, as --count of watch is, and not with the number parser that
  // addresses and values use.
  syntax.option({.names = "-w,--max-width",
                 .value_name = "MAX_WIDTH",
                 .help = "Override max table width in characters"},
                number_into(args.max_width, parse_decimal_arg));
  // Without the option, args.format keeps what it started with; the same holds for the colour and
  // the core below, as their readers run only for an option that is given.
  syntax.choice({.names = "-f,--format",
                 .value_name = "FORMAT",
                 .help = "Output format: table, fields, json, pairs or line"},
                args.format, kFormats);
  syntax.choice({.names = "--color",
                 .value_name = "WHEN",
                 .help = "When to colour the output: auto, always or never"},
                args.color, kColorChoices);
  syntax.flag(
      {.names = "--describe",
       .help = "Show the descriptions of an SVD file's records in the fields and json formats"},
      args.describe);
  syntax.choice({.names = "--core",
                 .value_name = "ARCH",
                 .help = "Add the core's own registers, of the architecture armv6m, armv7m, "
                         "armv7em, armv8m.base or armv8m.main"},
                args.core, core_choices());
}

// Looks at the descriptions alone, which needs no subcommand. A clash between a description and a
// subcommand's own file is found by that subcommand's settle function, which knows the file.
std::optional<std::string> settle_program_options(const Args& args) {
  if (standard_input_count(args.descriptions) < 2) return std::nullopt;
  return "only one description can be standard input ('-')";
}

namespace {

// What makes and runs each row; constants, so that the table is there from the start of the
// process rather than built at the first look.
constexpr CommandFunctions<Decode> kDecodeFunctions{.define = define_decode, .run = run_decode};
constexpr CommandFunctions<Parse> kParseFunctions{
    .define = define_parse, .run = run_parse_command, .settle = settle_parse};
constexpr CommandFunctions<Print> kPrintFunctions{.define = define_print, .run = run_print_command};
// settle_session() is a template, so the row names the instance for its own values; the pointer's
// type then matches the define and run functions beside it.
constexpr CommandFunctions<Read> kReadFunctions{
    .define = define_read, .run = run_read, .settle = settle_session<Read>};
constexpr CommandFunctions<Write> kWriteFunctions{
    .define = define_write, .run = run_write, .settle = settle_session<Write>};
constexpr CommandFunctions<Watch> kWatchFunctions{
    .define = define_watch, .run = run_watch, .settle = settle_watch};
constexpr CommandFunctions<Console> kConsoleFunctions{
    .define = define_console, .run = run_console, .settle = settle_console};
// No settle function: the values come wholly from the line's own arguments, with no file that
// could compete for standard input and no server to find.
constexpr CommandFunctions<Encode> kEncodeFunctions{.define = define_encode, .run = run_encode};
constexpr CommandFunctions<DumpCommand> kDumpFunctions{
    .define = define_dump, .run = run_dump_command, .settle = settle_dump};
constexpr CommandFunctions<DiffCommand> kDiffFunctions{
    .define = define_diff, .run = run_diff_command, .settle = settle_diff};
constexpr CommandFunctions<TraceCommand> kTraceFunctions{
    .define = define_trace, .run = run_trace_command, .settle = settle_trace};
// The one row that sets record_facts, so the description is read with its RecordFacts for check,
// while the other subcommands leave the flag false.
constexpr CommandFunctions<Check> kCheckFunctions{
    .define = define_check, .run = run_check, .settle = settle_check, .record_facts = true};
// Can share settle_session() although it has no --halt, since only "--remote" is asked about
// there.
constexpr CommandFunctions<Fault> kFaultFunctions{
    .define = define_fault, .run = run_fault, .settle = settle_session<Fault>};

// The count is deduced, so a new subcommand needs just its functions, a constant above and a row
// here. Each constant is a template argument taken by reference, which is why it stands at
// namespace scope and not inside a function.
constexpr std::array kSubcommands{
    subcommand<kDecodeFunctions>("decode", ""),
    subcommand<kParseFunctions>("parse",
                                "Parse a file of address/value pairs each on their own line"),
    subcommand<kPrintFunctions>(
        "print",
        "Print a list of addresses of registers with names matching the specified pattern"),
    subcommand<kReadFunctions>(
        "read",
        "Read registers from a running chip through its debug server and decode "
        "them"),
    subcommand<kWriteFunctions>(
        "write", "Write fields of a register of a running chip through its debug server"),
    subcommand<kWatchFunctions>(
        "watch", "Read registers of a running chip again and again and show what changes"),
    subcommand<kConsoleFunctions>(
        "console",
        "Read, write and watch a running chip at a prompt, on one connection to its debug "
        "server"),
    subcommand<kEncodeFunctions>(
        "encode", "Print the register value that the given field values make, decoded"),
    subcommand<kDumpFunctions>("dump", "Decode every register that lies in a memory dump"),
    subcommand<kDiffFunctions>("diff",
                               "Show the registers whose values differ between two memory dumps"),
    subcommand<kTraceFunctions>("trace",
                                "Decode a log of register accesses into the changes they made"),
    subcommand<kCheckFunctions>("check",
                                "Find the faults of the register description and report them"),
    subcommand<kFaultFunctions>(
        "fault", "Halt a running Cortex-M chip and explain its fault from its registers and stack"),
};

}  // namespace

// The span points into a constant with static storage, so callers may keep it, and the names in
// its rows, for as long as the program runs.
std::span<const Subcommand> subcommands() {
  return kSubcommands;
}

}  // namespace hexlore
