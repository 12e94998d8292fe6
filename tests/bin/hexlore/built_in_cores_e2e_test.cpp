// The five cores as the program has them built in, beside a device's own description: the
// registers each architecture has are found at their addresses, and those it lacks are not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kDevice = HEXLORE_TEST_DATA "/remote/CMSDK_CM3.svd";

// The first line that decoding 0 at `address` gives, on standard output or standard error.
std::string first_line(const std::string& core, const std::string& address) {
  const RunResult result = run(hexlore({"-j", kDevice, "--core", core, "decode", address, "0"}));
  const std::string& text = result.out.empty() ? result.err : result.out;
  return text.substr(0, text.find('\n'));
}

TEST(BuiltInCores, EachHasTheSystemRegistersOfItsArchitecture) {
  struct Case {
    std::string core;
    bool has_fault_status;  // CFSR: the Main Extension's
    bool has_fpu;           // FPCCR
  };
  const std::vector<Case> cases = {
      {"armv6m", false, false},      {"armv7m", true, false},     {"armv7em", true, true},
      {"armv8m.base", false, false}, {"armv8m.main", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.core);
    EXPECT_EQ(first_line(c.core, "0xe000ed00"), "CPUID // 0xe000ed00: 0x00000000");
    EXPECT_EQ(first_line(c.core, "0xe000ed28"), c.has_fault_status
                                                    ? "CFSR // 0xe000ed28: 0x00000000"
                                                    : "Error: Couldn't find register @ 0xe000ed28");
    EXPECT_EQ(first_line(c.core, "0xe000ef34"), c.has_fpu
                                                    ? "FPCCR // 0xe000ef34: 0x00000000"
                                                    : "Error: Couldn't find register @ 0xe000ef34");
    // The device's own registers are found as without the core.
    EXPECT_EQ(first_line(c.core, "0x40004008"), "CTRL // 0x40004008: 0x00000000");
  }
}

TEST(BuiltInCores, NameTheFaultStatusBitsOfAPreciseBusFault) {
  const RunResult result = run(
      hexlore({"-j", kDevice, "--core", "armv7m", "-f", "fields", "decode", "SCB.CFSR", "0x8200"}));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_NE(result.out.find("  15       BFARVALID    0x1\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  9        PRECISERR    0x1\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace hexlore::testing
