// Tab at the interactive prompt offers the description's register names for the first word,
// which ends where a pair's pieces end.
#include "modes/register_completion.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "description/hwio.hpp"
#include "description/load.hpp"
#include "prompt/line_editor.hpp"

namespace hexlore {
namespace {

// CTRL in TIMER0, TIMER1, UART0 and SPI0; BAUD in UART0 alone.
const silkmap::parsers::Hwio& chip() {
  static const auto loaded = silkmap::parsers::load_description(
      std::filesystem::path(HEXLORE_TEST_DATA "/names/chip.json"));
  return *loaded;
}

std::string typed(const Completer& completer, const std::string& keys) {
  LineEditor editor(nullptr, completer);
  KeyDecoder decoder;
  for (const char byte : keys) {
    if (const auto key = decoder.feed(static_cast<unsigned char>(byte))) editor.apply(*key);
  }
  return editor.text();
}

TEST(RegisterCompletion, CompletesRegisterNamesUpToEachPairSeparator) {
  std::optional<RegisterNames> names;
  int built = 0;
  const Completer completer = register_completion([&]() -> const RegisterNames& {
    if (!names) {
      names.emplace(chip().peripherals);
      ++built;
    }
    return *names;
  });
  EXPECT_EQ(built, 0);  // nothing is built before a Tab asks
  const std::string left = "\x1b[D";
  struct Case {
    std::string keys;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"UART0.C\t", "UART0.CTRL "},  // qualified
      {"BA\t", "BAUD "},             // a name one register alone has
      {"TIM\t", "TIMER"},            // the common start of TIMER0.CTRL, TIMER1.CTRL, ...
      {"NOPE\t", "NOPE"},
      {"40001000 BA\t", "40001000 BA"},  // a number's place is no name's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed(completer, c.keys), c.text) << ::testing::PrintToString(c.keys);
  }
  for (const char separator : std::string(" ,:/")) {
    const std::string keys = "BA" + std::string(1, separator) + "1" + left + left + "\t";
    EXPECT_EQ(typed(completer, keys), "BAUD " + std::string(1, separator) + "1")
        << "before '" << separator << "'";
  }
  EXPECT_EQ(typed(completer, "BA=1" + left + left + "\t"), "BA=1");  // no separator
  EXPECT_EQ(built, 1);
}

}  // namespace
}  // namespace hexlore
