// The fields and json views, the colour switch and descriptions holding control characters,
// through the binary as a user meets them: decode, parse, print and the session, on a pipe
// and on a terminal; and the order of standard output and error sent to one file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/json_value.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// GPIO.CTRL at 0x40014004 (FUNCSEL 4-0 with named values, OEOVER 13-12), GPIO.STATUS at
// 0x40014008 (16 bits: a wide-character field 15-8, OK 0), UART.CTRL at 0x40034000 (EN 0).
const std::string kChip = HEXLORE_TEST_DATA "/views/chip.json";
// Names holding ESC, BEL, DEL and the C1 control U+009B.
const std::string kHostile = HEXLORE_TEST_DATA "/views/hostile.json";

// Ends each line with a newline, so an empty string at the end of a list stands for the blank line
// that closes a view.
std::string lines(const std::vector<std::string>& each) {
  std::string out;
  for (const std::string& line : each) out += line + "\n";
  return out;
}

// Takes the arguments by value and returns the longer list, so the caller's list stays as it was
// and calls can be nested to put options before the subcommand.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A scratch directory: files of pairs, an empty terminfo directory.
class Scratch : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
  // buffer. dir_ is set only once that worked; after a failure it stays empty, and TearDown, which
  // runs even then, has nothing to remove.
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hexlore-views-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the text byte for byte and returns the path for use as an argument. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before a program is
  // started on it.
  std::string file(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
};

TEST(FieldsView, DecodeAndPrint) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // The rows cover the bits from high to low, with the gaps between fields shown as "?". 0x2002
  // has bit 13 set, which makes OEOVER 0x2, and FUNCSEL takes the low 0x2. 0x1a05 splits into
  // 0x1a, then 0x05 >> 1 = 0x2 for the reserved bits, then 0x1. 0x100000000 on the 8-bit UART.CTRL
  // leaves 1 << 24 = 0x1000000 for bits 32 to 8. That case also passes -w 1, and its rows are
  // still written whole.
  const std::vector<Case> cases = {
      {{"-f", "fields", "decode", "0x40014004", "0x2002"},
       lines({"CTRL // 0x40014004: 0x00002002", "  GPIO · read-write · 32-bit · reset 0x0000001f",
              "  31 - 14  ?        0x0", "  13 - 12  OEOVER   0x2", "  11 - 5   ?        0x0",
              "  4 - 0    FUNCSEL  0x2  uart0_tx", ""})},
      // Names of two columns align by display width; a value with a meaning is padded.
      {{"--format", "fields", "decode", "0x40014008", "0x1a05"},
       lines({"STATUS // 0x40014008: 0x00001a05", "  GPIO · read-only · 16-bit · reset 0x00000000",
              "  15 - 8  \u6e29\u5ea6  0x1a", "  7 - 1   ?     0x2   reserved bits set",
              "  0       OK    0x1", ""})},
      {{"-f", "fields", "-w", "1", "decode", "0x40034000", "0x100000000"},
       lines({"CTRL // 0x40034000: 0x100000000", "  UART · write-only · 8-bit · reset 0x00000000",
              "  32 - 8  ?   0x1000000  beyond the register's width", "  7 - 1   ?   0x0",
              "  0       EN  0x0", ""})},
      {{"-f", "fields", "print", "CTRL"},
       lines({"0x40014004  GPIO.CTRL", "0x40034000  UART.CTRL"})},
      {{"-f", "table", "print", "CTRL"}, lines({"0x40014004, // CTRL", "0x40034000, // CTRL"})},
  };
  for (const Case& c : cases) {
    // Names the case by its format and by the argument before the last, which is the address for
    // decode and the subcommand itself for print.
    SCOPED_TRACE(c.args[1] + " " + c.args[c.args.size() - 2]);
    const RunResult result = run(hexlore(with({"-j", kChip}, c.args)));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.err, "");
  }
}

// Every line one object; the values read back are those of the pairs.
std::vector<JsonValue> json_lines(const std::string& out) {
  std::vector<JsonValue> objects;
  for (std::size_t from = 0; from < out.size();) {
    const std::size_t end = out.find('\n', from);
    EXPECT_NE(end, std::string::npos) << "a line without its end";
    // Without this break a missing newline would never end the loop: npos + 1 wraps to 0 and the
    // text would be read again from its start.
    if (end == std::string::npos) break;
    std::string error;
    auto value = parse_json_value(std::string_view(out).substr(from, end - from), &error);
    EXPECT_TRUE(value) << error << ": " << out.substr(from, end - from);
    // A line that doesn't parse is reported and left out, so the callers' checks on the number of
    // objects fail too, before they index into the vector.
    if (value) objects.push_back(*value);
    from = end + 1;
  }
  return objects;
}

TEST_F(Scratch, JsonViewOfAFileOfPairsAndOfAListing) {
  // Numbers are hexadecimal with or without 0x, and the blank line gives no object, so four lines
  // make three.
  const std::string pairs = file("pairs", "40014004 2\n\n40014008 0x1a05\n40034000 1\n");
  const RunResult parsed = run(hexlore({"-j", kChip, "-f", "json", "parse", pairs}));
  ASSERT_EQ(parsed.exit_code, 0) << parsed;
  const std::vector<JsonValue> decoded = json_lines(parsed.out);
  ASSERT_EQ(decoded.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"0x40014004", "0x00000002"}, {"0x40014008", "0x00001a05"}, {"0x40034000", "0x00000001"}};
  // Addresses and values are strings of at least eight hex digits even for the 16-bit and 8-bit
  // registers, the same form as in the headers of the other views.
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_EQ(decoded[i].find("address")->text, expected[i].first);
    EXPECT_EQ(decoded[i].find("value")->text, expected[i].second);
  }
  // Rows run from the high bits to the low, so FUNCSEL at bits 4 to 0 is the last row of
  // GPIO.CTRL, and the field at bits 15 to 8 is the first of GPIO.STATUS.
  const auto& funcsel = decoded[0].find("rows")->items.back();
  EXPECT_EQ(funcsel.find("name")->text, "FUNCSEL");
  EXPECT_EQ(funcsel.find("meaning")->text, "uart0_tx");
  EXPECT_EQ(decoded[1].find("rows")->items.front().find("name")->text, "\u6e29\u5ea6");
  EXPECT_EQ(decoded[2].find("peripheral")->text, "UART");

  // The anchored pattern matches the name CTRL alone, which both peripherals have, so two
  // registers are listed and UART's is the second.
  const RunResult listed = run(hexlore({"-j", kChip, "-f", "json", "print", "^CTRL$"}));
  ASSERT_EQ(listed.exit_code, 0) << listed;
  const std::vector<JsonValue> registers = json_lines(listed.out);
  ASSERT_EQ(registers.size(), 2u);
  // The names are compared in order, so moving a key fails the test as well as adding one. A
  // listed register has no value or rows, since nothing was decoded.
  EXPECT_EQ(registers[1].keys(), (std::vector<std::string>{"peripheral", "register", "address",
                                                           "width", "access", "reset_value"}));
  EXPECT_EQ(registers[1].find("access")->text, "write-only");
  EXPECT_EQ(registers[1].find("width")->number, 8u);
}

// UART.CTRL = 1 in the table view, its markers standing for the cell sequences.
const std::string kTable = lines({"<H>", "╭─────╮", "│ <B>0  <R> │", "├─────┤", "│ <G>EN <R> │",
                                  "├─────┤", "│ <G>0x1<R> │", "╰─────╯", ""});
const std::string kPlainHeader = "CTRL // 0x40034000: 0x00000001";
// Name, address and value have a style each and are reset one by one, which leaves the separators
// between them plain.
const std::string kColouredHeader =
    "\x1b[1;34mCTRL\x1b[0m // \x1b[1;94m0x40034000\x1b[0m: \x1b[94m0x00000001\x1b[0m";

// Fills in the markers of kTable for one expected output. Without styles, the style markers become
// empty strings, so the plain and the coloured table share a single drawing and can differ only in
// their sequences and header.
std::string table(const std::string& header, bool styled) {
  std::string text = kTable;
  const std::vector<std::pair<std::string, std::string>> markers = {
      {"<H>", header},
      {"<B>", styled ? "\x1b[1m" : ""},
      {"<G>", styled ? "\x1b[32m" : ""},
      {"<R>", styled ? "\x1b[0m" : ""}};
  for (const auto& [marker, sequence] : markers) {
    // The search goes on from the place of the last replacement. It ends because no header or
    // sequence contains a marker.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
      text.replace(at, marker.size(), sequence);
    }
  }
  return text;
}

TEST_F(Scratch, ColorSwitchOnATerminalAndAPipe) {
  struct Case {
    std::string what;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> env;
    bool terminal;
    std::string expected;
  };
  // With auto the result follows the kind of output: plain on a pipe, coloured on a terminal. The
  // explicit choices win over the environment in both directions: always over NO_COLOR=1 and
  // CLICOLOR=0, never over CLICOLOR_FORCE=1.
  const std::vector<Case> cases = {
      {"auto on a pipe", {}, {}, false, table(kPlainHeader, false)},
      {"auto on a terminal", {"--color", "auto"}, {}, true, table(kColouredHeader, true)},
      {"always on a pipe", {"--color", "always"}, {}, false, table(kColouredHeader, true)},
      {"always on a terminal",
       {"--color", "always"},
       {{"CLICOLOR", "0"}},
       true,
       table(kColouredHeader, true)},
      {"always beats NO_COLOR",
       {"--color=always"},
       {{"NO_COLOR", "1"}},
       false,
       table(kColouredHeader, true)},
      {"always without TERM: the built-in description",
       {"--color", "always"},
       {{"TERM", ""}},
       false,
       table(kColouredHeader, true)},
      {"never on a terminal", {"--color", "never"}, {}, true, table(kPlainHeader, false)},
      {"never beats CLICOLOR_FORCE",
       {"--color", "never"},
       {{"CLICOLOR_FORCE", "1"}},
       true,
       table(kPlainHeader, false)},
      {"never on a pipe", {"--color", "never"}, {}, false, table(kPlainHeader, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Invocation invocation =
        hexlore(with(with({"-j", kChip}, c.options), {"decode", "0x40034000", "1"}));
    // Both variables point at the empty scratch directory, so terminal descriptions the machine
    // may have there can't decide the outcome.
    invocation.set_env("TERMINFO", dir_.string()).set_env("TERMINFO_DIRS", dir_.string());
    bool term_set = false;
    for (const auto& [name, value] : c.env) {
      // An entry for TERM is only a sign that the variable is to be left alone: its value is not
      // used, and it keeps the default of xterm below from being set.
      if (name == "TERM") {
        term_set = true;
        continue;  // left unset
      }
      invocation.set_env(name, value);
    }
    if (!term_set) invocation.set_env("TERM", "xterm");
    if (c.terminal) invocation.on_terminal({200, 50, true, true, false});
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    // The output of a terminal run is collected in `terminal` instead of `out`, and on_terminal()
    // gives the expected text the form it has there.
    EXPECT_EQ(c.terminal ? result.terminal : result.out,
              c.terminal ? on_terminal(c.expected) : c.expected);
  }
}

TEST_F(Scratch, ColorSwitchStylesFieldValuesAndLogLevelNames) {
  Invocation fields =
      hexlore({"-j", kChip, "--color", "always", "-f", "fields", "decode", "0x40034000", "1"});
  fields.set_env("TERM", "xterm")
      .set_env("TERMINFO", dir_.string())
      .set_env("TERMINFO_DIRS", dir_.string());
  const RunResult styled = run(fields);
  // Below the header only the values are styled: the reserved 0x0 with 37 and the set EN with 32,
  // the same 32 as in the table view. Bit ranges, names and the register's own line stay plain.
  EXPECT_EQ(styled.out,
            lines({kColouredHeader, "  UART · write-only · 8-bit · reset 0x00000000",
                   "  7 - 1  ?   \x1b[37m0x0\x1b[0m", "  0      EN  \x1b[32m0x1\x1b[0m", ""}));

  // The pattern ^$ matches only an empty name, so the run serves for its log records and not for a
  // listing.
  const RunResult coloured = run(hexlore({"-j", kChip, "-d", "--color", "always", "print", "^$"}));
  // rfind with position 0 looks at the start of the text alone, so the styled record has to be the
  // very first output on standard error.
  EXPECT_EQ(coloured.err.rfind("[\x1b[0m\x1b[34mDEBUG\x1b[0m] Loading HWIO...\n", 0), 0u)
      << coloured;
  Invocation never = hexlore({"-j", kChip, "-d", "--color", "never", "print", "^$"});
  // The program's own log style variable asks for colour here, on a terminal, and the switch still
  // has to win: no ESC at all may appear.
  never.set_env("HEXLORE_LOG_STYLE", "always").set_env("TERM", "xterm");
  never.on_terminal({80, 24, false, false, true});
  const RunResult plain = run(never);
  EXPECT_NE(plain.terminal.find("[DEBUG] Loading HWIO..."), std::string::npos) << plain;
  EXPECT_EQ(plain.terminal.find('\x1b'), std::string::npos) << plain;

  // JSON is never styled.
  const RunResult json =
      run(hexlore({"-j", kChip, "--color", "always", "-f", "json", "decode", "0x40034000", "1"}));
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << json;
  // The coloured run must also still read back as exactly one object.
  EXPECT_EQ(json_lines(json.out).size(), 1u);
}

TEST(ColorSwitch, NeverDrawsThePromptWithoutColour) {
  Invocation invocation =
      hexlore({"-j", HEXLORE_TEST_DATA "/interactive/chip.json", "--color", "never"});
  invocation.on_terminal({80, 24, true, true, false});
  // Each step pairs a text the terminal shows with the keys given in answer. PINS takes no keys;
  // it marks that the answer was decoded before q is given to the next prompt.
  invocation.steps = {{"? chip › ", "40001000 5\r"}, {"PINS", ""}, {"? chip › ", "q\r"}};
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_NE(result.terminal.find("✔ chip · 40001000 5\r\n"), std::string::npos) << result;
  EXPECT_NE(result.terminal.find("Quit!"), std::string::npos) << result;
  // These sequences set and reset the foreground colour and the bold weight. ESC as such is not
  // ruled out, because an interactive prompt may use other sequences to redraw its line.
  for (const std::string colour : {"\x1b[38;", "\x1b[39m", "\x1b[1m", "\x1b[22m"}) {
    EXPECT_EQ(result.terminal.find(colour), std::string::npos) << result;
  }
}

TEST(Views, TheSessionDecodesEachAnswerInTheChosenView) {
  struct Case {
    std::string format;
    std::string shown;
  };
  // The value 5 lies wholly in PINS, bits 7 to 0, so the reserved bits 31 to 8 read 0. The
  // expected texts are what the terminal receives, hence the carriage return before each newline;
  // the json view is a single line with a null meaning for a value without a name.
  const std::vector<Case> cases = {
      {"fields",
       "IN // 0x40001000: 0x00000005\r\n  GPIO0 · read-only · 32-bit · reset "
       "0x00000000\r\n  31 - 8  ?     0x0\r\n  7 - 0   PINS  0x5\r\n\r\n"},
      {"json",
       "{\"peripheral\":\"GPIO0\",\"register\":\"IN\",\"address\":\"0x40001000\","
       "\"value\":\"0x00000005\",\"width\":32,\"access\":\"read-only\","
       "\"reset_value\":\"0x00000000\",\"rows\":[{\"kind\":\"reserved\",\"high\":31,"
       "\"low\":8,\"value\":\"0x0\"},{\"kind\":\"field\",\"high\":7,\"low\":0,"
       "\"name\":\"PINS\",\"value\":\"0x5\",\"meaning\":null}]}\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Invocation invocation =
        hexlore({"-j", HEXLORE_TEST_DATA "/interactive/chip.json", "-f", c.format});
    // NO_COLOR keeps style sequences out of the output, which would otherwise break up the text
    // that is searched for.
    invocation.set_env("NO_COLOR", "1").on_terminal({80, 24, true, true, false});
    // The whole view is awaited before the second prompt is answered, so quitting can't come ahead
    // of the decoded output.
    invocation.steps = {{"chip", "40001000 5\r"}, {c.shown, ""}, {"chip", "q\r"}};
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_NE(result.terminal.find(c.shown), std::string::npos) << result;
    EXPECT_NE(result.terminal.find("Quit!"), std::string::npos) << result;
  }
}

// The names of the hostile description written visibly on a terminal, raw on a pipe.
TEST(ControlCharacters, ShownOnATerminalAndPassedOnThroughAPipe) {
  struct Case {
    std::vector<std::string> args;
    std::string on_terminal;  // a part of what the terminal shows
    std::string on_pipe;      // a part of what a pipe receives
  };
  const std::vector<Case> cases = {
      {{"decode", "0x1000", "1"}, "R\\x1b[31m // 0x00001000", "R\x1b[31m // 0x00001000"},
      {{"decode", "0x1000", "1"}, "│ F\\x7f │", "│ F\x7f   │"},
      {{"-f", "fields", "decode", "0x1000", "1"}, "  P\\x9b · read-only", "  P\u009b · read-only"},
      {{"print", "R"}, "0x00001000, // R\\x1b[31m\n", "0x00001000, // R\x1b[31m\n"},
      {{"-f", "fields", "print", "R"},
       "0x00001000  P\\x9b.R\\x1b[31m\n",
       "0x00001000  P\u009b.R\x1b[31m\n"},
      {{"-f", "json", "print", "R"}, "\"P\\u009b\"", "\"P\u009b\""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args = with({"-j", kHostile}, c.args);
    SCOPED_TRACE(c.on_pipe);
    // With the program's own styling off, an ESC found in the terminal's output can only have come
    // from a name, which lets the checks below reject it outright.
    Invocation tty = hexlore(args).set_env("NO_COLOR", "1");
    tty.on_terminal({200, 50, false, true, false});
    const RunResult shown = run(tty);
    EXPECT_EQ(shown.exit_code, 0) << shown;
    EXPECT_NE(shown.terminal.find(on_terminal(c.on_terminal)), std::string::npos) << shown;
    EXPECT_EQ(shown.terminal.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.terminal.find('\x7f'), std::string::npos) << shown;
    EXPECT_EQ(shown.terminal.find("\u009b"), std::string::npos) << shown;

    // The same arguments without a terminal: the names have to arrive unchanged for the program
    // that reads the pipe.
    const RunResult piped = run(hexlore(args));
    EXPECT_EQ(piped.exit_code, 0) << piped;
    EXPECT_NE(piped.out.find(c.on_pipe), std::string::npos) << piped;
  }
}

TEST(ControlCharacters, TraceRecordsOnATerminalShowThemToo) {
  Invocation invocation = hexlore({"-j", kHostile, "-d", "decode", "0x1000", "1"});
  invocation.on_terminal({80, 24, false, false, true});
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  // With -d the record of each field goes to standard error, which is what the terminal stands in
  // for here, so log records show control characters in the same form as the views.
  EXPECT_NE(result.terminal.find("field F\\x7f mask 0x1"), std::string::npos) << result;
  EXPECT_EQ(result.terminal.find('\x7f'), std::string::npos) << result;
  EXPECT_NE(run(hexlore({"-j", kHostile, "-d", "decode", "0x1000", "1"})).err.find("F\x7f mask"),
            std::string::npos);
}

// An error report quotes what the input said; on a terminal the quoted control characters
// are shown, while the report's own words, its TAB and its line ends stay as they are.
TEST(ControlCharacters, ErrorReportsOnATerminalShowThemToo) {
  std::ifstream file(kHostile);
  const std::string hostile((std::istreambuf_iterator<char>(file)), {});
  std::string bad_variant = hostile;
  // Replaces the first "Read", six characters with its quotes, by another JSON string. The control
  // characters are written as JSON escapes, so the text still parses as JSON and they come into
  // being only when the string is read; the failure is then about the variant's name. Should
  // "Read" vanish from the file, replace() throws and the test fails.
  bad_variant.replace(bad_variant.find("\"Read\""), 6, "\"\\u001b]0;owned\\u0007\"");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string on_terminal;  // the whole report as the terminal shows it
    std::string on_pipe;      // the whole report as a pipe receives it
  };
  // Both inputs arrive on standard input: in the first case "-" stands for the file of pairs, in
  // the second for the description. The line and column of the second report depend on the layout
  // of hostile.json and on the replacement above, so a change to either moves them.
  const std::vector<Case> cases = {
      {{"-j", kHostile, "parse", "-"},
       "\x1b]0;owned\x07\x1b[2J 1\n",
       "Error: Parsing failed on line 0: '\\x1b]0;owned\\x07\\x1b[2J 1'\n\tFailed to parse invalid "
       "digit found "
       "in string\n",
       "Error: Parsing failed on line 0: '\x1b]0;owned\x07\x1b[2J 1'\n\tFailed to parse invalid "
       "digit found in "
       "string\n"},
      {{"-j", "-", "decode", "1", "2"},
       bad_variant,
       "Error: unknown variant `\\x1b]0;owned\\x07`, expected one of `Read`, `Write`, "
       "`ReadWrite` at line 14 column 35\n",
       "Error: unknown variant `\x1b]0;owned\x07`, expected one of `Read`, `Write`, `ReadWrite` "
       "at line 14 column 35\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on_pipe);
    Invocation tty = hexlore(c.args).with_input(c.input);
    tty.on_terminal({200, 50, false, false, true});
    const RunResult shown = run(tty);
    EXPECT_EQ(shown.exit_code, 1) << shown;
    // Compared whole, not searched: nothing but the report may reach the terminal, and its newline
    // and TAB must not be turned into visible escapes.
    EXPECT_EQ(shown.terminal, on_terminal(c.on_terminal)) << shown;

    const RunResult piped = run(hexlore(c.args).with_input(c.input));
    EXPECT_EQ(piped.exit_code, 1) << piped;
    EXPECT_EQ(piped.err, c.on_pipe) << piped;
  }
}

TEST(ControlCharacters, ThePromptShowsTheDescriptionNameVisibly) {
  Invocation invocation = hexlore({"-j", kHostile}).set_env("NO_COLOR", "1");
  invocation.on_terminal({80, 24, true, true, false});
  // The first step waits for the description's name in its visible form, so the session gets its q
  // only if the prompt is drawn that way.
  invocation.steps = {{"evil\\x1b]0;pwned\\x07", "q\r"}, {"Quit!", ""}};
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  // ESC ]0; opens the sequence that sets a terminal's window title. Only this opening is looked
  // for, since the prompt may send escape sequences of its own.
  EXPECT_EQ(result.terminal.find("\x1b]0;"), std::string::npos) << result;
}

// Standard output and error sent to one file, as `>file 2>&1` does: each log record and the
// error report stand where they were written, however the output is buffered.
RunResult both_to(const std::string& path, const std::vector<std::string>& args) {
  Invocation invocation;
  invocation.program = "/bin/sh";
  // The word "sh" fills $0, so the path is $1, and after the shift "$@" is the program with its
  // arguments, each kept whole by the quotes. Standard error is made a duplicate of standard
  // output after that was redirected, so both share one file position and the file holds the
  // writes in their true order. exec makes the exit code that of the program, and > empties the
  // file on each run.
  invocation.args = {"-c", "out=$1; shift; exec \"$@\" >\"$out\" 2>&1", "sh", path, HEXLORE_BINARY};
  invocation.args.insert(invocation.args.end(), args.begin(), args.end());
  return run(invocation);
}

TEST_F(Scratch, StreamsToOneFileKeepTheirOrder) {
  const std::string pairs = file("pairs", "40014004 2\n40034000 1\n");
  const std::string both = (dir_ / "both").string();
  const RunResult traced = both_to(both, {"-j", kChip, "-d", "parse", pairs});
  ASSERT_EQ(traced.exit_code, 0) << traced;
  // Two separate runs without -d give the output proper; the expected file is put together from
  // them and the log records, so the test needs no copy of the tables.
  const RunResult ctrl = run(hexlore({"-j", kChip, "decode", "0x40014004", "2"}));
  const RunResult uart = run(hexlore({"-j", kChip, "decode", "0x40034000", "1"}));
  // The position just after the first line. The records of a register's fields belong between its
  // header and its table, so each output is cut there: the header, then the records, then the
  // rest.
  const auto header_end = [](const std::string& out) { return out.find('\n') + 1; };
  EXPECT_EQ(
      read(both),
      "[DEBUG] Loading HWIO...\n[TRACE] Done loading\n" + ctrl.out.substr(0, header_end(ctrl.out)) +
          "[TRACE] last_bit 0x0, field FUNCSEL mask 0x1f\n"
          "[TRACE] last_bit 0x1, field OEOVER mask 0x3000\n" +
          ctrl.out.substr(header_end(ctrl.out)) + uart.out.substr(0, header_end(uart.out)) +
          "[TRACE] last_bit 0x0, field EN mask 0x1\n" + uart.out.substr(header_end(uart.out)));

  const std::string failing = file("failing", "40014004 2\n40034000 1\nbad\n40014008 1\n");
  const RunResult failed = both_to(both, {"-j", kChip, "parse", failing});
  EXPECT_EQ(failed.exit_code, 1) << failed;
  EXPECT_EQ(read(both), ctrl.out + uart.out +
                            "Error: Parsing failed on line 2: 'bad'\n\tOnly two values expected\n");
}

// A description of one register of `count` one-bit fields all at bit 0.
std::string stacked_description(int count) {
  std::string fields;
  // Each field has the mask 1, so they all overlap on bit 0. The comma goes before each field but
  // the first, which keeps the list valid JSON.
  for (int i = 0; i < count; ++i) {
    fields += std::string(i == 0 ? "" : ",") + R"({"name":"F)" + std::to_string(i) +
              R"(","mask":1,"values":[]})";
  }
  return R"({"name":"X","peripherals":[{"name":"P","addr":4096,"registers":[{"name":"STACK",)"
         R"("addr":4096,"offset":0,"width":32,"reset_value":0,"perm":"Read","fields":[)" +
         fields + "]}]}]}";
}

// Past the column bound the tables hold their own fields; the record that says so is a
// debug record, on standard error with -d only.
TEST_F(Scratch, PastTheColumnBoundADebugRecordSaysSo) {
  // 65 fields on the same bit can't stand side by side in one table, so each needs a table of its
  // own. The address 4096 in the description is the 0x1000 decoded below.
  const std::string json = file("stacked.json", stacked_description(65));
  const std::string warning =
      "[DEBUG] warning: the tables of STACK would hold more than 4096 columns; each table shows "
      "only the fields of its own run\n";
  // The same decode without and then with -d: the first must keep silent about the bound, the
  // second must report it.
  const RunResult quiet = run(hexlore({"-j", json, "-w", "0", "decode", "0x1000", "1"}));
  EXPECT_EQ(quiet.exit_code, 0) << quiet;
  EXPECT_EQ(quiet.err, "");
  const RunResult logged = run(hexlore({"-j", json, "-d", "-w", "0", "decode", "0x1000", "1"}));
  EXPECT_EQ(logged.exit_code, 0) << logged;
  EXPECT_NE(logged.err.find(warning), std::string::npos) << logged.err.substr(0, 300);
  // The record is the only difference; the tables themselves don't depend on logging.
  EXPECT_EQ(logged.out, quiet.out);
  // Each of the 65 tables holds one field.
  std::size_t names = 0;
  // Counts the cells that begin with a field name, going on one byte after each match. If the
  // tables repeated one another's fields, the count would exceed 65.
  for (std::size_t at = quiet.out.find("│ F"); at != std::string::npos;
       at = quiet.out.find("│ F", at + 1)) {
    ++names;
  }
  EXPECT_EQ(names, 65u);
}

}  // namespace
}  // namespace hexlore::testing
