// The command line: what the user asked for, read into plain values. The argument parser
// prints help, version and rejections itself; the rest of the program sees only the result.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "decode/colour/colour_rules.hpp"
#include "decode/input/dump.hpp"
#include "decode/output/output.hpp"
#include "decode/views/view.hpp"
#include "description/diagnostics/error.hpp"
#include "remote/endpoint.hpp"

namespace hexlore {

struct Decode {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::uint64_t value = 0;
};

struct Parse {
  std::filesystem::path file;
  bool ignore_failure = false;
};

struct Print {
  std::string pattern;
};

// Registers read from a running chip through its debug server.
struct Read {
  std::vector<std::string> targets;  // patterns of PERIPHERAL.REGISTER, or addresses
  bool force = false;                // also registers whose read changes them
  remote::Endpoint remote{"localhost", 3333};
  std::chrono::nanoseconds timeout = std::chrono::seconds(5);
};

// A register of a running chip written field by field: read, modified, written, read back.
struct Write {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::vector<std::string> assignments;  // FIELD=VALUE, or =VALUE for the whole register
  bool dry_run = false;                  // show what would be written, write nothing
  remote::Endpoint remote{"localhost", 3333};
  std::chrono::nanoseconds timeout = std::chrono::seconds(5);
};

// Registers of a running chip read again and again, their changes shown.
struct Watch {
  std::vector<std::string> targets;  // as Read takes them
  bool force = false;
  std::chrono::nanoseconds interval = std::chrono::seconds(1);
  std::uint64_t count = 0;  // the reads to make; 0: until a signal ends it
  remote::Endpoint remote{"localhost", 3333};
  std::chrono::nanoseconds timeout = std::chrono::seconds(5);
};

struct Encode {
  std::string name;  // the register by name; empty: by `addr`
  std::uint64_t addr = 0;
  std::uint64_t from = 0;
  bool from_reset = false;               // start from the register's reset value instead of `from`
  std::vector<std::string> assignments;  // FIELD=VALUE
};

struct DumpCommand {
  std::filesystem::path file;
  DumpOptions options;
};

struct DiffCommand {
  std::filesystem::path before;
  std::filesystem::path after;
  DumpOptions options;
};

using Command =
    std::variant<Decode, Parse, Print, Read, Write, Watch, Encode, DumpCommand, DiffCommand>;

struct Args {
  std::filesystem::path json;
  bool debug = false;
  std::optional<std::uint64_t> max_width;  // absent: ask the terminal
  Format format = Format::Table;
  ColorChoice color = ColorChoice::Auto;
  bool describe = false;           // the descriptions of the records in the fields and json views
  std::optional<Command> command;  // absent: the interactive session
};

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

// A number of the decode subcommand: hexadecimal after "0x" or "0X", else decimal, with an
// optional "+". The error is the reason, e.g. "invalid digit found in string".
silkmap::parsers::Result<std::uint64_t> parse_number_arg(std::string_view text);

// Seconds, fractions allowed ("0.5"), more than 0. The error is the reason.
silkmap::parsers::Result<std::chrono::nanoseconds> parse_seconds_arg(std::string_view text);

// The width budget: decimal digits with an optional "+".
silkmap::parsers::Result<std::uint64_t> parse_decimal_arg(std::string_view text);

}  // namespace hexlore
