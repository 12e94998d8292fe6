/*
 * Checks expand(), which runs a terminfo capability string as a small stack program and returns
 * the text to send to the terminal. Most tests are tables of a capability, its parameters and the
 * expected text, run by expect_expansions(). They go from single operators to conditionals and
 * broken input, and end with real xterm-256color strings that combine them.
 */
#include "decode/terminal/expand.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hexlore {
namespace {

struct ExpandCase {
  std::string capability;
  std::vector<std::int32_t> params;
  std::string expected;
};

// Builds the long inputs that push or print many times in a row.
std::string repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

void expect_expansions(const std::vector<ExpandCase>& cases) {
  for (const auto& c : cases) {
    // The parameters are joined into text for the failure message, since two cases may share one
    // capability string.
    std::string params;
    for (const std::int32_t p : c.params) params += std::to_string(p) + " ";
    EXPECT_EQ(expand(c.capability, c.params), c.expected)
        << '"' << c.capability << "\" with " << params;
  }
}

// Parameters are 32-bit integers, so -1 in hexadecimal is ffffffff, and %c writes the character
// with the number's code: 65 gives A.
TEST(Expand, OutputAndParameters) {
  expect_expansions({
      {"plain \x1b[m text", {}, "plain \x1b[m text"},
      {"100%%", {}, "100%"},
      {"%p1%c%p2%c", {65, 'z'}, "Az"},
      {"%p1%d %p2%d", {42, -7}, "42 -7"},
      {"%p9%d%p8%d%p1%d", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "981"},
      {"%p2%d,%p3%d", {5}, "0,0"},  // missing parameters are 0
      {"%p1%o %p1%x %p1%X", {255}, "377 ff FF"},
      {"%p1%x", {-1}, "ffffffff"},
  });
}

// The colon sets flags apart from operators, as a bare %- or %+ is arithmetic. A prefix counts
// towards the width: 255 under %#06x is 0x00ff, six characters in all.
TEST(Expand, PrintfForms) {
  expect_expansions({
      {"[%p1%5d]", {42}, "[   42]"},
      {"[%p1%:-5d]", {42}, "[42   ]"},
      {"[%p1%05d]", {-42}, "[-0042]"},
      {"[%p1%.3d]", {7}, "[007]"},
      {"[%p1%6.3d]", {7}, "[   007]"},
      {"[%p1%.0d]", {0}, "[]"},
      {"[%p1%:+d]", {5}, "[+5]"},
      {"[%p1% d]", {5}, "[ 5]"},
      {"[%p1%:+ d]", {5}, "[+5]"},  // '+' outweighs ' '
      {"[%p1%#x %p1%#X %p1%#o]", {255}, "[0xff 0XFF 0377]"},
      {"[%p1%#x %p1%#o]", {0}, "[0 0]"},
      {"[%p1%#6x]", {255}, "[  0xff]"},
      {"[%p1%#06x]", {255}, "[0x00ff]"},
      {"[%p1%2d]", {12345}, "[12345]"},  // a width never cuts
      {"[%p1%d]", {-2147483647 - 1}, "[-2147483648]"},
  });
}

// The operand pushed last is the right-hand one: 7, then 2, then %- gives 5. Results that do not
// fit wrap around, and the smallest integer divided by -1 stays itself with remainder 0, where
// plain signed arithmetic in C++ would be undefined. %i adds 1 to the first two parameters and
// leaves the third: 0, 9, 4 become 1, 10, 4.
TEST(Expand, StackOperators) {
  expect_expansions({
      {"%'A'%d", {}, "65"},
      {"%p1%' '%+%c", {1}, "!"},
      {"%{1234}%d", {}, "1234"},
      {"%{7}%{2}%+%d %{7}%{2}%-%d %{7}%{2}%*%d", {}, "9 5 14"},
      {"%{7}%{2}%/%d %{7}%{2}%m%d", {}, "3 1"},
      {"%p1%{2}%/%d %p1%{2}%m%d", {-7}, "-3 -1"},
      {"%{7}%{0}%/%d %{7}%{0}%m%d", {}, "0 0"},  // no trap on division by zero
      {"%{2147483647}%{1}%+%d", {}, "-2147483648"},
      {"%p1%p2%/%d %p1%p2%m%d", {-2147483647 - 1, -1}, "-2147483648 0"},
      {"%{12}%{10}%&%d %{12}%{10}%|%d %{12}%{10}%^%d", {}, "8 14 6"},
      {"%{0}%~%d %{5}%~%d", {}, "-1 -6"},
      {"%{0}%!%d %{3}%!%d", {}, "1 0"},
      {"%{2}%{3}%<%d %{2}%{3}%>%d %{3}%{3}%=%d", {}, "1 0 1"},
      {"%{2}%{0}%A%d %{2}%{3}%A%d %{0}%{0}%O%d %{0}%{4}%O%d", {}, "0 1 0 1"},
      {"%i%p1%d;%p2%d;%p3%d", {0, 9, 4}, "1;10;4"},
      {"\x1b[%i%p1%d;%p2%dH", {4, 9}, "\x1b[5;10H"},
  });
}

// %P pops a value into a variable and %g pushes it back; one that was not set reads as 0.
TEST(Expand, Variables) {
  expect_expansions({
      {"%p1%Pa%ga%ga%+%d", {3}, "6"},
      {"%{7}%PZ%gZ%gZ%*%d", {}, "49"},
      {"%gq%d%gQ%d", {}, "00"},
  });
  EXPECT_EQ(expand("%{5}%PA%{6}%Pa%gA%d,%ga%d", {}), "5,6") << "A and a are two variables";
  // The call before this one set both variables, so values kept between calls would show up here
  // as 5,6.
  EXPECT_EQ(expand("%gA%d,%ga%d", {}), "0,0") << "each expansion starts from 0";
}

TEST(Expand, Conditionals) {
  // An else part may hold a further test, which makes an else-if chain. For 2 the first test
  // fails, the second one writes b, and the next %e skips to the closing %;.
  const std::string chain = "%?%p1%{1}%=%ta%e%p1%{2}%=%tb%e%p1%{3}%=%tc%ed%;";
  // Skipping has to count inner conditionals. With p1 at 0, the %e and %; between A and B belong
  // to the inner one and must not end the skip, which goes on to the %e before C.
  const std::string nested = "<%?%p1%t%?%p2%tA%eB%;%eC%?%p2%tD%;%;>";
  expect_expansions({
      {"%?%p1%tyes%eno%;", {1}, "yes"},
      {"%?%p1%tyes%eno%;", {0}, "no"},
      {"%?%p1%tyes%;!", {0}, "!"},
      {"%?%p1%t%p1%d%;|%?%p2%t%p2%d%;", {-3, 0}, "-3|"},  // any non-zero is true
      {chain, {1}, "a"},
      {chain, {2}, "b"},
      {chain, {3}, "c"},
      {chain, {4}, "d"},
      {nested, {1, 1}, "<A>"},
      {nested, {1, 0}, "<B>"},
      {nested, {0, 1}, "<CD>"},
      {nested, {0, 0}, "<C>"},
      {"%?%p1%t%'%'%e-%;", {0}, "-"},  // a quoted '%' inside a skipped branch
  });
}

// Broken input still gives text: an unknown operator is dropped, an unclosed number keeps the
// digits it has, and pushes beyond the depth of 32 are lost. Of 33 pushes and 33 prints, the last
// print finds an empty stack and writes 0. The string with a NUL is built with its length, as a
// plain literal would end at the NUL.
TEST(Expand, MalformedInputNeverFails) {
  expect_expansions({
      {"%d", {}, "0"},  // an empty stack pops 0
      {"%+%d", {}, "0"},
      {"%s%l%d", {}, "0"},
      {"%?%tyes%eno%;", {}, "no"},
      {"%p1%s", {5}, ""},  // a number where a text is wanted: the empty text
      {"[%p1%3s]%p1%l%d", {5}, "[   ]0"},
      {"ab%", {}, "ab"},
      {"%p%px%d", {}, "x0"},
      {"%Pz%P!%g!x", {}, "!!x"},
      {"%{12", {}, ""},
      {"%{12%d", {}, "12"},
      {"%'", {}, ""},
      {"%'a", {}, ""},
      {"%?%p1%t", {0}, ""},
      {"x%ey", {}, "x"},
      {"%;%?x", {}, "x"},
      {"%z%Q!", {}, "!"},
      {"[%5]", {}, "[]"},
      {"[%:-5q]", {}, "[q]"},
      {repeat("%{7}", 33) + repeat("%d", 33), {}, std::string(32, '7') + "0"},  // depth 32
      {std::string("a\0b", 3), {}, std::string("a\0b", 3)},
  });
  EXPECT_EQ(expand("%p1%999999999d", std::vector<std::int32_t>{1}).size(), 1024u)
      << "widths are clamped";
}

// The capabilities as the system's xterm-256color defines them.
TEST(Expand, Xterm256colorStrings) {
  // Three ranges of colour: 1 is below 8 and gives 31, 10 is below 16 and gives 9 followed by 10 -
  // 8 = 2, and 100 takes the indexed form 38;5;100.
  const std::string setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  const std::string setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  const std::string cup = "\x1b[%i%p1%d;%p2%dH";
  // The output follows the string's order, not the parameters' numbers: with 2, 4, 5, 6 and 7 on,
  // parameter 6 writes its 1 first, then 5 writes 2, 2 writes 4, 4 writes 5 and 7 writes 8.
  const std::string sgr =
      "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;"
      "%?%p4%t;5%;%?%p7%t;8%;m";
  // Takes parameter numbers counted from 1, as in %p1, and sets those entries of nine to 1; the
  // others stay 0.
  auto flags = [](std::vector<int> on) {
    std::vector<std::int32_t> params(9);
    for (int p : on) params[static_cast<std::size_t>(p - 1)] = 1;
    return params;
  };
  expect_expansions({
      {setaf, {1}, "\x1b[31m"},
      {setaf, {10}, "\x1b[92m"},
      {setaf, {100}, "\x1b[38;5;100m"},
      {setab, {3}, "\x1b[43m"},
      {setab, {12}, "\x1b[104m"},
      {setab, {200}, "\x1b[48;5;200m"},
      {cup, {4, 9}, "\x1b[5;10H"},
      {sgr, {}, "\x1b(B\x1b[0m"},
      {sgr, flags({6}), "\x1b(B\x1b[0;1m"},
      {sgr, flags({1}), "\x1b(B\x1b[0;7m"},
      {sgr, flags({9}), "\x1b(0\x1b[0m"},
      {sgr, flags({2, 4, 5, 6, 7}), "\x1b(B\x1b[0;1;2;4;5;8m"},
  });
}

}  // namespace
}  // namespace hexlore
