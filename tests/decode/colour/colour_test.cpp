/*
 * Pins down the exact bytes of three ways to write coloured text. The first wraps a text in one
 * combined sequence and a reset, the second writes a reset followed by separate sequences, and the
 * third uses 256-colour numbers and turns attributes off one by one. Each test appends to a string
 * and compares the whole of it, so order and stray bytes both count.
 */
#include "decode/colour/colour.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hexlore {
namespace {

// The string starts with "[" so that a render that replaced its target instead of appending to it
// would show.
std::string rendered(const Coloured& text, bool colouring) {
  std::string out = "[";
  render(out, text, colouring);
  return out;
}

TEST(ColourRender, SequencesAroundTheText) {
  struct Case {
    Coloured text;
    bool colouring;
    std::string expected;
  };
  // A reset inside the text would end the colour early, so the opening sequence is written again
  // after each one. This holds even for a reset at the very end, which leaves an empty coloured
  // stretch. An empty text still gets its opening and its reset.
  const std::vector<Case> cases = {
      {bold(colour("CTRL", Colour::Blue)), true, "[\x1b[1;34mCTRL\x1b[0m"},
      {bold(colour("0x40001000", Colour::BrightBlue)), true, "[\x1b[1;94m0x40001000\x1b[0m"},
      {colour("0x00000003", Colour::BrightBlue), true, "[\x1b[94m0x00000003\x1b[0m"},
      {colour("k", Colour::Black), true, "[\x1b[30mk\x1b[0m"},
      {colour("w", Colour::BrightWhite), true, "[\x1b[97mw\x1b[0m"},
      {bold(Coloured{"b", {}}), true, "[\x1b[1mb\x1b[0m"},
      {Coloured{"plain", {}}, true, "[plain"},
      {bold(colour("CTRL", Colour::Blue)), false, "[CTRL"},
      {colour("", Colour::Blue), true, "[\x1b[34m\x1b[0m"},
      // the colour goes on after a reset inside the text
      {bold(colour("a\x1b[0mb\x1b[0m", Colour::Blue)), true,
       "[\x1b[1;34ma\x1b[0m\x1b[1;34mb\x1b[0m\x1b[1;34m\x1b[0m"},
      {colour("a\x1b[0mb", Colour::Blue), false, "[a\x1b[0mb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rendered(c.text, c.colouring), c.expected) << c.expected;
  }
}

// The log's form: a reset first, then one sequence per attribute.
TEST(ColourForms, ResetThenInk) {
  // Bold comes before the colour, each in a sequence of its own, unlike the joined "1;34" that
  // render writes.
  const std::vector<std::pair<Ink, std::string>> cases = {
      {Ink::of(Colour::Red).bolded(), "\x1b[0m\x1b[1m\x1b[31m"},
      {Ink::of(Colour::Cyan), "\x1b[0m\x1b[36m"},
      {Ink::of(Colour::BrightWhite), "\x1b[0m\x1b[97m"},
      {Ink::bold_only(), "\x1b[0m\x1b[1m"},
  };
  for (const auto& [ink, expected] : cases) {
    std::string out = "[";
    append_reset_then_ink(out, ink);
    EXPECT_EQ(out, "[" + expected) << expected;
  }
}

// The prompt's form: 256-colour numbers, and each attribute turned off on its own after the
// text.
TEST(ColourForms, In256Colours) {
  struct Case {
    Ink ink;
    bool colouring;
    std::string expected;
  };
  // Attributes close in the reverse of the order they open: bold then colour 6 ends with 39, the
  // default foreground, then 22, normal intensity. No full reset is written, and an ink without
  // attributes adds nothing.
  const std::vector<Case> cases = {
      {Ink::of(Colour::BrightGreen), true, "\x1b[38;5;10m? \x1b[39m"},
      {Ink::of(Colour::BrightBlack), true, "\x1b[38;5;8m? \x1b[39m"},
      {Ink::of(Colour::Black), true, "\x1b[38;5;0m? \x1b[39m"},
      {Ink::bold_only(), true, "\x1b[1m? \x1b[22m"},
      {Ink::of(Colour::Cyan).bolded(), true, "\x1b[1m\x1b[38;5;6m? \x1b[39m\x1b[22m"},
      {Ink{}, true, "? "},
      {Ink::of(Colour::BrightGreen).bolded(), false, "? "},
  };
  for (const Case& c : cases) {
    std::string out;
    append_in_256_colours(out, "? ", c.ink, c.colouring);
    EXPECT_EQ(out, c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace hexlore
