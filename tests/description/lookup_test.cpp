#include "description/lookup.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>
#include <vector>

#include "description/json/reader.hpp"

namespace silkmap::parsers {
namespace {

// TIM: CTRL, CTRL2, TIM_CTRL, STATUS and a register without a name; UART: STATUS, DATA;
// EMPTY holds no register.
const char* const kChip = R"({"name":"chip","peripherals":[
  ["TIM",4096,[["CTRL",4096,0,32,0,"Read",[]],["CTRL2",4100,4,32,0,"Read",[]],
               ["TIM_CTRL",4104,8,32,0,"Read",[]],["STATUS",4108,12,32,0,"Read",[]],
               ["",4112,16,32,0,"Read",[]]]],
  ["UART",8192,[["STATUS",8192,0,32,0,"Read",[]],["DATA",8196,4,32,0,"Read",[]]]],
  ["EMPTY",12288,[]]]})";

Hwio parse(const std::string& document) {
  Result<Hwio> hwio = parse_json(document);
  EXPECT_TRUE(hwio) << hwio.error().message();
  return std::move(hwio).value();
}

// "NAME@PERIPHERAL" for each register found, the peripheral the one the match names; a
// register that is no reference into that peripheral's list shows as "NAME@?".
std::string found_in(const std::vector<NamedRegister>& found) {
  std::string out;
  for (const NamedRegister& match : found) {
    const Register* first = match.peripheral->registers.data();
    const bool listed =
        match.reg >= first && match.reg < first + match.peripheral->registers.size();
    if (!out.empty()) out += ' ';
    out += std::string(match.reg->name) + "@" +
           (listed ? std::string(match.peripheral->name) : std::string("?"));
  }
  return out;
}

std::string lookup(const Hwio& hwio, const std::string& pattern) {
  Result<std::vector<NamedRegister>> found = find_registers_named(hwio, pattern);
  return found ? found_in(*found) : "error: " + found.error().message();
}

struct Case {
  std::string pattern;
  std::string expected;
};

TEST(FindRegistersNamed, SearchesRegisterNamesInDescriptionOrder) {
  const Hwio hwio = parse(kChip);
  const std::vector<Case> cases = {
      {"", "CTRL@TIM CTRL2@TIM TIM_CTRL@TIM STATUS@TIM @TIM STATUS@UART DATA@UART"},
      {"CTRL", "CTRL@TIM CTRL2@TIM TIM_CTRL@TIM"},
      {"^CTRL$", "CTRL@TIM"},
      {"ctrl", ""},
      {"(?i)ctrl", "CTRL@TIM CTRL2@TIM TIM_CTRL@TIM"},
      {"STATUS", "STATUS@TIM STATUS@UART"},
      {"^DA|US$", "STATUS@TIM STATUS@UART DATA@UART"},
      {"^$", "@TIM"},
      {"UART", ""},  // peripheral names are not searched
      {"4096", ""},  // nor addresses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(lookup(hwio, c.pattern), c.expected);
  }
}

// Names of every kind of byte a pattern might meet: punctuation, spaces, text beyond ASCII.
const char* const kOddNames = R"({"name":"chip","peripherals":[
  ["P",0,[["A-B",0,0,32,0,"Read",[]],["a b",4,4,32,0,"Read",[]],["x#y/z",8,8,32,0,"Read",[]],
          ["a]b}c",12,12,32,0,"Read",[]],["C.RL",16,16,32,0,"Read",[]],["CXRL",20,20,32,0,"Read",[]],
          ["\u00e9t\u00e9",24,24,32,0,"Read",[]],["q=1,r:2",28,28,32,0,"Read",[]],
          ["~'\"`@!%&;<>",32,32,32,0,"Read",[]],["",36,36,32,0,"Read",[]]]]]})";

// What the engine itself finds for the pattern, name by name.
std::string engine_finds(const Hwio& hwio, const std::string& pattern) {
  const RE2 expression(pattern);
  EXPECT_TRUE(expression.ok()) << pattern;
  std::vector<NamedRegister> found;
  for (const Peripheral& peripheral : hwio.peripherals) {
    for (const Register& reg : peripheral.registers) {
      const std::string name(reg.name);
      if (RE2::PartialMatch(name, expression)) found.push_back({&peripheral, &reg});
    }
  }
  return found_in(found);
}

// Plain names are searched for without the engine; what is found is what the engine finds,
// also for the patterns that only look plain ("C.RL", "a]b") and those with bytes it reads
// as operators.
TEST(FindRegistersNamed, FindsWhatTheEngineFindsForEveryPattern) {
  const Hwio hwio = parse(kOddNames);
  const std::vector<std::string> patterns = {"",
                                             "A-B",
                                             "-",
                                             "a b",
                                             " ",
                                             "#y/",
                                             "a]b",
                                             "b}c",
                                             "]",
                                             "}",
                                             "C.RL",
                                             "CXRL",
                                             ".",
                                             "RL",
                                             "\\.",
                                             "t\xc3\xa9",
                                             "\xc3\xa9t",
                                             "q=1,r:2",
                                             "~'\"`@!%&;<>",
                                             "@!",
                                             "X",
                                             "x",
                                             "A-B ",
                                             "a{1}",
                                             "b}",
                                             "^a",
                                             "l$",
                                             "a|C",
                                             "C+",
                                             "(?i)cxrl"};
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(lookup(hwio, pattern), engine_finds(hwio, pattern));
  }
}

TEST(FindRegistersNamed, NoRegistersGiveAnEmptyList) {
  for (const char* document :
       {R"({"name":"x","peripherals":[]})", R"({"name":"x","peripherals":[["P",0,[]]]})"}) {
    const Hwio hwio = parse(document);
    for (const char* pattern : {"", "^$", "P"}) {
      SCOPED_TRACE(std::string(document) + " " + pattern);
      EXPECT_EQ(lookup(hwio, pattern), "");
    }
  }
}

std::string syntax_error(const std::string& pattern, const std::string& carets,
                         const std::string& description) {
  return "error: regex parse error:\n    " + pattern + "\n    " + carets +
         "\nerror: " + description;
}

TEST(FindRegistersNamed, RejectedPatternsNameTheFault) {
  const Hwio hwio = parse(kChip);
  const std::vector<Case> cases = {
      {"(", syntax_error("(", "^", "unclosed group")},
      {"a(b", syntax_error("a(b", " ^", "unclosed group")},
      {"[(](", syntax_error("[(](", "   ^", "unclosed group")},
      {"a)", syntax_error("a)", " ^", "unopened group")},
      {"\\Q(\\E)", syntax_error("\\Q(\\E)", "     ^", "unopened group")},
      {"x[a", syntax_error("x[a", " ^^", "unclosed character class")},
      {"a\\", syntax_error("a\\", " ^", "incomplete escape sequence")},
      {"*", syntax_error("*", "^", "repetition operator missing expression")},
      {"a{2,1}", syntax_error("a{2,1}", " ^^^^^", "invalid repetition count")},
      {"[z-a]", syntax_error("[z-a]", " ^^^", "invalid character class range")},
      {"(?z)", syntax_error("(?z)", "^^^", "unrecognized flag or group syntax")},
      // The fault's text also occurs earlier in the pattern, where it is no fault.
      {"a*|*", syntax_error("a*|*", "   ^", "repetition operator missing expression")},
      {"\\\\q\\q", syntax_error("\\\\q\\q", "   ^^", "invalid escape sequence")},
      {"[{2,1}]a{2,1}", syntax_error("[{2,1}]a{2,1}", "        ^^^^^", "invalid repetition count")},
      // Carets count terminal columns, not bytes: é takes one, 日 and 本 two each.
      {"é(", syntax_error("é(", " ^", "unclosed group")},
      {"日本\\q", syntax_error("日本\\q", "    ^^", "invalid escape sequence")},
      {"a\xff", syntax_error("a\xff", " ^", "invalid UTF-8")},
      // A tab before the fault is repeated in the marker line, so the terminal moves both alike.
      {"\ta\t(", syntax_error("\ta\t(", "\t \t^", "unclosed group")},
      // Not a syntax error: the engine's own text.
      {"\\pL{1000}", "error: pattern too large - compile failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(lookup(hwio, c.pattern), c.expected);
  }
}

}  // namespace
}  // namespace silkmap::parsers
