// --core end to end, on the program built with the tests' stand-in for the armv7m core
// (data/cores/armv7m.svd) and with no other core: the core's registers are found beside the
// device's, after them at a shared address, and give way to a peripheral the device file
// describes itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kData = HEXLORE_TEST_DATA "/merge";
// UART0.CTRL at 0x40001000.
const std::string kUart = kData + "/uart.json";
// Its own SCB, with one register CPUID at the core's 0xe000ed00, and SYSCTL.ICTR_COPY at the
// core's SCnSCB.ICTR, 0xe000e004.
const std::string kDeviceWithScb = kData + "/device-with-scb.json";

const std::string kCoreListing =
    "0xe000e004, // ICTR\n"
    "0xe000e100, // ISER0\n"
    "0xe000ed00, // CPUID\n"
    "0xe000ed28, // CFSR\n";

TEST(Core, AddsTheCoresRegistersAfterTheDevicesOwn) {
  const RunResult result = run(hexlore({"-j", kUart, "--core", "armv7m", "print", ""}));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.out, "0x40001000, // CTRL\n" + kCoreListing);
  EXPECT_EQ(result.err, "");
}

TEST(Core, DecodesTheCoresRegistersByNameAndAddressWithTheirDescriptions) {
  const RunResult by_name = run(hexlore({"-j", kUart, "--core", "armv7m", "print", "CFSR"}));
  EXPECT_EQ(by_name.exit_code, 0) << by_name;
  EXPECT_EQ(by_name.out, "0xe000ed28, // CFSR\n");

  const RunResult decoded = run(hexlore({"-j", kUart, "--core", "armv7m", "--describe", "-f",
                                         "fields", "decode", "0xe000ed28", "0x00010200"}));
  EXPECT_EQ(decoded.exit_code, 0) << decoded;
  EXPECT_EQ(decoded.out,
            "CFSR // 0xe000ed28: 0x00010200\n"
            "  SCB · read-write · 32-bit · reset 0x00000000\n"
            "  SCB: System control block\n"
            "  CFSR: Configurable fault status\n"
            "  31 - 16  UFSR   0x1\n"
            "  15 - 8   BFSR   0x2\n"
            "  7 - 0    MMFSR  0x0\n\n");

  const RunResult named = run(hexlore(
      {"-j", kUart, "--core", "armv7m", "-f", "fields", "decode", "SCB.CPUID", "0x410fc241"}));
  EXPECT_EQ(named.exit_code, 0) << named;
  EXPECT_TRUE(
      named.out.starts_with("CPUID // 0xe000ed00: 0x410fc241\n"
                            "  SCB · read-only · 32-bit · reset 0x410fc241\n"))
      << named;
}

// The device's SCB stands for the core's, which -d reports; the device's register at a core
// register's address is the one found, and the core's is named beside it.
TEST(Core, APeripheralTheDeviceDescribesItselfWins) {
  const RunResult listed =
      run(hexlore({"-d", "-j", kDeviceWithScb, "--core", "armv7m", "print", ""}));
  EXPECT_EQ(listed.exit_code, 0) << listed;
  EXPECT_EQ(listed.out,
            "0xe000ed00, // CPUID\n"
            "0xe000e004, // ICTR_COPY\n"
            "0xe000e004, // ICTR\n"
            "0xe000e100, // ISER0\n");
  EXPECT_EQ(listed.err,
            "[DEBUG] Loading HWIO...\n[DEBUG] Peripheral SCB of --core armv7m left "
            "out: " +
                kDeviceWithScb + " describes its own\n[TRACE] Done loading\n");

  const RunResult shared = run(hexlore(
      {"-j", kDeviceWithScb, "--core", "armv7m", "-f", "fields", "decode", "0xe000e004", "3"}));
  EXPECT_EQ(shared.exit_code, 0) << shared;
  EXPECT_TRUE(
      shared.out.starts_with("ICTR_COPY // 0xe000e004: 0x00000003\n"
                             "  SYSCTL · read-only · 32-bit · reset 0x00000000\n"
                             "  also at 0xe000e004: SCnSCB.ICTR\n"))
      << shared;
}

// Started as "hexlore", so that the usage lines read as the product's.
RunResult run_as_hexlore(std::vector<std::string> args) {
  Invocation invocation = hexlore(std::move(args));
  invocation.argv0 = "hexlore";
  return run(invocation);
}

const std::string kUsageOfPrint =
    "\n\nUsage: hexlore print [OPTIONS] PATTERN\n\nFor more information, try '--help'.\n";

TEST(Core, RefusesAnythingButTheFiveArchitectures) {
  for (const std::string value : {"armv9m", "ARMv7M", "armv7m ", "armv8m", ""}) {
    SCOPED_TRACE("'" + value + "'");
    const RunResult result = run_as_hexlore({"-j", kUart, "--core", value, "print", "x"});
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error: invalid value '" + value +
                              "' for '--core <ARCH>': possible values are armv6m, armv7m, "
                              "armv7em, armv8m.base, armv8m.main" +
                              kUsageOfPrint);
  }
}

// This program has the stand-in of armv7m only.
TEST(Core, AnArchitectureTheProgramWasBuiltWithoutIsAnError) {
  for (const std::string architecture : {"armv6m", "armv7em", "armv8m.base", "armv8m.main"}) {
    SCOPED_TRACE(architecture);
    const RunResult result = run(hexlore({"-j", kUart, "--core", architecture, "print", ""}));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: this hexlore was built without the description of the " +
                              architecture + " core\n");
  }
}

// The core's registers complete a device's description: -j is still required, and --core is
// an option of the program, before the subcommand, listed after --describe.
TEST(Core, IsAnOptionOfTheProgramBesideADescription) {
  const RunResult alone = run_as_hexlore({"--core", "armv7m", "print", "x"});
  EXPECT_EQ(alone.exit_code, 2) << alone;
  EXPECT_EQ(alone.err, "error: --json is required" + kUsageOfPrint);

  const RunResult after = run_as_hexlore({"-j", kUart, "print", "x", "--core", "armv7m"});
  EXPECT_EQ(after.exit_code, 2) << after;
  EXPECT_EQ(after.err,
            "error: The following arguments were not expected: armv7m --core" + kUsageOfPrint);

  const RunResult help = run_as_hexlore({"--help"});
  EXPECT_EQ(help.exit_code, 0) << help;
  const std::size_t describe = help.out.find("\n  --describe ");
  const std::size_t core = help.out.find(
      "\n  --core ARCH                 Add the core's own registers, of the architecture "
      "armv6m, armv7m, armv7em, armv8m.base or armv8m.main\n");
  const std::size_t help_flag = help.out.find("\n  -h,--help ");
  EXPECT_LT(describe, core) << help;
  EXPECT_LT(core, help_flag) << help;
  EXPECT_NE(help_flag, std::string::npos) << help;
}

}  // namespace
}  // namespace hexlore::testing
