/*
 * Checks the rules that decide which parts of the output get colour: the header, the table cells,
 * the log and the prompt. The first two tests take the header rule and the log rule alone, feeding
 * environment values and a terminal flag straight to each. The next runs whole situations through
 * plan_colours and compares the four parts of the plan, so that a variable meant for one part is
 * seen to leave the others as they were. The last counts reads of terminal descriptions through a
 * reader handed to plan_colours. Environments are built in memory, so the variables of the machine
 * running the tests play no part.
 */
#include "decode/colour/colour_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexlore {
namespace {

// A terminal type with a built-in description (xterm) or without one (vt100), searched for
// in a folder that does not exist, so that no entry file of this machine counts.
ColourEnv with_term(std::optional<std::string> term) {
  ColourEnv env;
  env.terminal.term = std::move(term);
  env.terminal.terminfo_dirs = "/nonexistent-hexlore-terminfo";
  return env;
}

// Plain stands for a plan whose cells are absent. Basic stands for cells that are present and
// checked by two samples, one foreground entry and the reset.
enum class Cells { Plain, Basic };  // Basic: the built-in description's ESC "[3Nm"

// In the rows below, header and cells follow standard output while log follows standard error. The
// prompt is off only in the ColorChoice::Never row.
struct Expected {
  bool header;
  Cells cells;
  bool log;
  bool prompt;
};

struct Case {
  std::string what;
  ColorChoice color;
  Format format;
  ColourEnv env;
  StandardTerminals terminals;
  Expected expected;
};

// The environment comes in by value, so the shared xterm and vt100 stay as they are for the other
// rows. The change is a plain function pointer, which only lambdas without captures convert to.
ColourEnv changed(ColourEnv env, void (*change)(ColourEnv&)) {
  change(env);
  return env;
}

TEST(HeaderColourRule, ForcingThenNoColorThenClicolorThenTheTerminal) {
  using V = std::optional<std::string>;
  struct HeaderCase {
    // An absent optional is an unset variable and "" is one that is set but empty. The rule treats
    // the two differently for NO_COLOR, so they must not be merged.
    V force, no_color, clicolor;
    bool terminal;
    bool expected;
  };
  // Columns are force, no_color, clicolor, terminal, expected. In {"0", "1", {}, true, false} the
  // force value "0" does not force, so NO_COLOR decides next and turns the header off although it
  // goes to a terminal. NO_COLOR counts by being set, so "0" turns colour off as well, while
  // CLICOLOR turns it off only when it is exactly "0".
  const std::vector<HeaderCase> cases = {
      {{}, {}, {}, true, true},
      {{}, {}, {}, false, false},
      {"1", {}, {}, false, true},
      {"yes", "1", "0", false, true},  // forcing beats NO_COLOR and CLICOLOR
      {"0", {}, {}, true, true},       // CLICOLOR_FORCE=0 counts for nothing
      {"0", {}, {}, false, false},
      {"0", "1", {}, true, false},
      {{}, "", {}, true, false},  // NO_COLOR set empty
      {{}, "0", {}, true, false},
      {{}, {}, "0", true, false},
      {{}, {}, "1", true, true},
      {{}, {}, "", true, true},
      {{}, {}, "1", false, false},
      // Values that are not valid UTF-8 count as unset, valid ones of any script do not.
      {"\xff\xfe", {}, {}, false, false},
      {{}, "\xc3", {}, true, true},
      {{}, {}, "0\xff", true, true},
      {{}, {}, "caf\xc3\xa9", true, true},
      {"caf\xc3\xa9", {}, {}, false, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HeaderCase& c = cases[i];
    // The rows carry no names, so the index is what identifies a failing one.
    SCOPED_TRACE(i);
    ColourEnv env;
    env.clicolor_force = c.force;
    env.no_color = c.no_color;
    env.clicolor = c.clicolor;
    EXPECT_EQ(header_colour_on(env, c.terminal), c.expected);
  }
}

TEST(LogColourRule, TheStyleVariableThenTermNoColorAndStandardError) {
  using V = std::optional<std::string>;
  struct LogCase {
    // An unset TERM and an empty one are separate cases here: unset gives no colour, empty does
    // not stand in the way of it.
    V style, term, no_color;
    bool terminal;
    bool expected;
  };
  // A style of "always" or "never" settles the matter before the rest is looked at: {"always", {},
  // "1", false, true} is on without TERM, with NO_COLOR set and off a terminal. Otherwise colour
  // needs a terminal, a TERM that is set and not "dumb", and no NO_COLOR. The "\xff" row differs
  // from the header rule, where a value that is not UTF-8 counts as unset.
  const std::vector<LogCase> cases = {
      {{}, "xterm", {}, true, true},
      {{}, "xterm", {}, false, false},
      {"auto", "xterm", {}, true, true},
      {"sometimes", "xterm", {}, true, true},  // an unknown style is auto
      {"sometimes", "xterm", {}, false, false},
      {{}, "", {}, true, true},  // TERM set empty is not dumb
      {{}, "dumb", {}, true, false},
      {{}, {}, {}, true, false},
      {{}, "xterm", "", true, false},
      {{}, "xterm", "\xff", true, false},  // NO_COLOR counts whatever it holds
      {"always", {}, "1", false, true},
      {"never", "xterm", {}, true, false},
      {"ALWAYS", "xterm", {}, false, false},  // the style names are lower case
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const LogCase& c = cases[i];
    SCOPED_TRACE(i);
    ColourEnv env;
    env.log_style = c.style;
    env.terminal.term = c.term;
    env.no_color = c.no_color;
    EXPECT_EQ(log_colour_on(env, c.terminal), c.expected);
  }
}

TEST(ColourPlan, EachPartFollowsItsOwnRule) {
  const ColourEnv xterm = with_term("xterm");
  const ColourEnv vt100 = with_term("vt100");
  // The first flag is standard output and the second standard error, so {false, true} below means
  // that only the log reaches a terminal.
  const StandardTerminals both{true, true};
  const StandardTerminals none{false, false};
  // The last braces of each row are header, cells, log, prompt in the order of Expected. Rows that
  // differ from "auto on terminals" by one setting show which parts that setting reaches:
  // CLICOLOR=0 changes the header alone, NO_COLOR the header and the log.
  const std::vector<Case> cases = {
      {"auto on terminals",
       ColorChoice::Auto,
       Format::Table,
       xterm,
       both,
       {true, Cells::Basic, true, true}},
      {"auto, nothing a terminal",
       ColorChoice::Auto,
       Format::Table,
       xterm,
       none,
       {false, Cells::Plain, false, true}},
      {"auto, only standard error a terminal",
       ColorChoice::Auto,
       Format::Table,
       xterm,
       {false, true},
       {false, Cells::Plain, true, true}},
      {"auto, only standard output a terminal",
       ColorChoice::Auto,
       Format::Fields,
       xterm,
       {true, false},
       {true, Cells::Basic, false, true}},
      {"a terminal without a description",
       ColorChoice::Auto,
       Format::Table,
       vt100,
       both,
       {true, Cells::Plain, true, true}},
      {"no TERM: no cells, no log colour",
       ColorChoice::Auto,
       Format::Table,
       with_term({}),
       both,
       {true, Cells::Plain, false, true}},
      {"TERM=dumb turns the log's colour off only",
       ColorChoice::Auto,
       Format::Table,
       with_term("dumb"),
       both,
       {true, Cells::Plain, false, true}},
      {"NO_COLOR: header and log off, cells stay",
       ColorChoice::Auto,
       Format::Table,
       changed(xterm, [](ColourEnv& e) { e.no_color = ""; }),
       both,
       {false, Cells::Basic, false, true}},
      {"NO_COLOR not UTF-8: the header ignores it, the log does not",
       ColorChoice::Auto,
       Format::Table,
       changed(xterm, [](ColourEnv& e) { e.no_color = "\xff"; }),
       both,
       {true, Cells::Basic, false, true}},
      {"CLICOLOR_FORCE colours the header off a terminal",
       ColorChoice::Auto,
       Format::Table,
       changed(xterm, [](ColourEnv& e) { e.clicolor_force = "1"; }),
       none,
       {true, Cells::Plain, false, true}},
      {"CLICOLOR=0",
       ColorChoice::Auto,
       Format::Table,
       changed(xterm, [](ColourEnv& e) { e.clicolor = "0"; }),
       both,
       {false, Cells::Basic, true, true}},
      {"log style always",
       ColorChoice::Auto,
       Format::Table,
       changed(xterm, [](ColourEnv& e) { e.log_style = "always"; }),
       none,
       {false, Cells::Plain, true, true}},
      {"log style never",
       ColorChoice::Auto,
       Format::Table,
       changed(xterm, [](ColourEnv& e) { e.log_style = "never"; }),
       both,
       {true, Cells::Basic, false, true}},
      {"json is never coloured",
       ColorChoice::Auto,
       Format::Json,
       xterm,
       both,
       {false, Cells::Plain, true, true}},
      {"always: every part, built-in cells without a description",
       ColorChoice::Always,
       Format::Table,
       changed(vt100,
               [](ColourEnv& e) {
                 // Both variables ask for no colour and no stream is a terminal, yet the header,
                 // the cells and the log are expected on, so Always must be looked at before any
                 // of them.
                 e.no_color = "1";
                 e.log_style = "never";
               }),
       none,
       {true, Cells::Basic, true, true}},
      {"always, json",
       ColorChoice::Always,
       Format::Json,
       xterm,
       none,
       {false, Cells::Plain, true, true}},
      {"always, pairs: never coloured either",
       ColorChoice::Always,
       Format::Pairs,
       xterm,
       both,
       {false, Cells::Plain, true, true}},
      {"always, line: coloured as the fields",
       ColorChoice::Always,
       Format::Line,
       xterm,
       none,
       {true, Cells::Basic, true, true}},
      {"never: no part, the prompt included",
       ColorChoice::Never,
       Format::Table,
       changed(xterm,
               [](ColourEnv& e) {
                 // Both variables ask for colour and both streams are terminals, so this row fails
                 // if Never is applied after the environment.
                 e.clicolor_force = "1";
                 e.log_style = "always";
               }),
       both,
       {false, Cells::Plain, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColourPlan plan = plan_colours(c.color, c.format, c.env, c.terminals);
    EXPECT_EQ(plan.header, c.expected.header);
    EXPECT_EQ(plan.log, c.expected.log);
    EXPECT_EQ(plan.prompt, c.expected.prompt);
    if (c.expected.cells == Cells::Plain) {
      EXPECT_FALSE(plan.cells.has_value());
    } else {
      // ASSERT ends the test here when the cells are absent, since the next lines dereference
      // them.
      ASSERT_TRUE(plan.cells.has_value());
      // Entry 10 carries the same sequence as colour 2, since 10 - 8 = 2: the built-in description
      // reaches the upper eight entries with the sequences of the lower eight.
      EXPECT_EQ(plan.cells->foreground[10], "\x1b[32m");
      EXPECT_EQ(plan.cells->reset, "\x1b[0m");
    }
  }
}

// Reading the description is left out when no cell can be styled.
TEST(ColourPlan, TheDescriptionIsReadOnlyWhenTheCellsMayBeStyled) {
  // Being static, the counter can be used by the lambda without a capture. It lives across the
  // rows, so each row sets it back to 0 first.
  static int reads = 0;
  const EntryFileReader counting = [](const std::filesystem::path& path) {
    ++reads;
    return read_entry_file(path);
  };
  // This type is looked up in the test data folder instead of the built-in description, so styling
  // its cells takes one read of an entry file.
  ColourEnv env = with_term("hexlore-legacy");
  env.terminal.terminfo_dirs = std::string(HEXLORE_TEST_DATA) + "/terminfo/db";
  struct Read {
    ColorChoice color;
    Format format;
    StandardTerminals terminals;
    int expected_reads;
    bool styled;
  };
  // {false, true} expects no read, since the cells go to standard output and a terminal on
  // standard error does not help them. Always with no terminal at all still reads once, because it
  // drops the terminal condition but still wants the sequences of this type.
  for (const Read& r : std::vector<Read>{
           {ColorChoice::Auto, Format::Table, {true, false}, 1, true},
           {ColorChoice::Auto, Format::Table, {false, true}, 0, false},
           {ColorChoice::Never, Format::Table, {true, true}, 0, false},
           {ColorChoice::Auto, Format::Json, {true, true}, 0, false},
           {ColorChoice::Always, Format::Pairs, {true, true}, 0, false},
           {ColorChoice::Auto, Format::Line, {true, false}, 1, true},
           {ColorChoice::Always, Format::Fields, {false, false}, 1, true},
       }) {
    reads = 0;
    // Three rows expect exactly one read each from separate calls, so a description kept from an
    // earlier plan would make the later rows fail with 0.
    const ColourPlan plan = plan_colours(r.color, r.format, env, r.terminals, counting);
    EXPECT_EQ(reads, r.expected_reads);
    EXPECT_EQ(plan.cells.has_value(), r.styled);
  }
}

}  // namespace
}  // namespace hexlore
