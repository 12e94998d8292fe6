#include "description/svd/number.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace silkmap::parsers::svd {
namespace {

TEST(SvdNumber, ReadsEveryFormOfTheFiles) {
  const std::vector<std::pair<std::string_view, std::uint64_t>> cases = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"  \n 17\t", 17},
      {"0x1F", 0x1f},
      {"0XaB", 0xab},
      {"#101", 5},
      {"0b101", 5},
      {"#1x0", 4},
      {"4k", 4096},
      {"2M", 2u << 20},
      {"1g", 1u << 30},
      {"1t", std::uint64_t{1} << 40},
      {"0xffffffffffffffff", ~std::uint64_t{0}},
      {"0x1ffffffffffffffff", ~std::uint64_t{0}},  // cut to 64 bits
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(parse_number(text), std::optional<std::uint64_t>(value)) << text;
  }
}

TEST(SvdNumber, RejectsWhatIsNoNumber) {
  for (const std::string_view text : {"", " ", "+", "-1", "0x", "0xg", "#", "#102", "0b2", "1.5",
                                      "1e3", "k", "0xk", "1kk", "12 3", "++1"}) {
    EXPECT_EQ(parse_number(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace silkmap::parsers::svd
