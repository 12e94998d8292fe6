#include "description/qualified_lookup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/json/reader.hpp"

namespace silkmap::parsers {
namespace {

// TIM0 and TIM1 list the same register names; UART lists STATUS too.
const char* const kChip = R"({"name":"chip","peripherals":[
  ["TIM0",4096,[["CTRL",4096,0,32,0,"Read",[]],["STATUS",4100,4,32,0,"Read",[]]]],
  ["TIM1",8192,[["CTRL",8192,0,32,0,"Read",[]],["STATUS",8196,4,32,0,"Read",[]]]],
  ["UART",12288,[["STATUS",12288,0,32,0,"Read",[]],["DATA",12292,4,32,0,"Read",[]]]]]})";

// "PERIPHERAL.REGISTER" of each match, in order, checked to point into the description.
std::string matches(const Hwio& hwio, const std::string& pattern) {
  Result<std::vector<NamedRegister>> found = find_registers_qualified(hwio, pattern);
  if (!found) return "error: " + found.error().message();
  std::string out;
  for (const NamedRegister& match : *found) {
    const auto& registers = match.peripheral->registers;
    EXPECT_TRUE(match.reg >= registers.data() && match.reg < registers.data() + registers.size());
    if (!out.empty()) out += ' ';
    out += std::string(match.peripheral->name) + "." + std::string(match.reg->name);
  }
  return out;
}

TEST(QualifiedLookup, MatchesPeripheralAndRegisterTogether) {
  Result<Hwio> hwio = parse_json(kChip);
  ASSERT_TRUE(hwio) << hwio.error().message();
  struct Case {
    std::string pattern;
    std::string found;
  };
  const std::vector<Case> cases = {
      {"TIM1.CTRL", "TIM1.CTRL"},
      {"^TIM.\\.", "TIM0.CTRL TIM0.STATUS TIM1.CTRL TIM1.STATUS"},
      {"STATUS$", "TIM0.STATUS TIM1.STATUS UART.STATUS"},
      // Unanchored: a part of either name is enough, and the dot is in the text matched.
      {"T.D", "UART.DATA"},
      {"(?i)^uart\\.data$", "UART.DATA"},
      {"^CTRL", ""},
      {"", "TIM0.CTRL TIM0.STATUS TIM1.CTRL TIM1.STATUS UART.STATUS UART.DATA"},
      {"CTRL(", "error: regex parse error:\n    CTRL(\n        ^\nerror: unclosed group"},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(*hwio, c.pattern), c.found) << c.pattern;
}

}  // namespace
}  // namespace silkmap::parsers
