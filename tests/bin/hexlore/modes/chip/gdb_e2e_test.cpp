// gdb/hexlore.py end to end: gdb-multiarch -batch connected to QEMU's gdb server, the script
// sourced, its commands run; what `hexlore read` shows there is what the program's own read
// shows of the same registers, read by gdb instead of by the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/tools.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kScript = HEXLORE_GDB_SCRIPT;
const std::string kBoardSvd = std::string(HEXLORE_TEST_DATA) + "/remote/CMSDK_CM3.svd";
const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";
const std::string kSideEffectsSvd = std::string(HEXLORE_TEST_DATA) + "/remote/side-effects.svd";

// What a gdb command prints goes between these, so that gdb's own lines stay apart.
constexpr const char* kStart = "<<<hexlore\n";
constexpr const char* kEnd = ">>>hexlore\n";

// gdb in batch mode, connected to the machine, with the script sourced and `commands` run,
// the output of each between the markers.
Invocation gdb_running(const QemuMachine& machine, const std::vector<std::string>& commands) {
  std::vector<std::string> args = {
      "-nx", "-batch", "-ex", "target remote " + machine.remote(), "-ex", "source " + kScript};
  for (const std::string& command : commands) {
    args.insert(args.end(),
                {"-ex", "echo <<<hexlore\\n", "-ex", command, "-ex", "echo >>>hexlore\\n"});
  }
  return tool(*find_program("gdb-multiarch"), args);
}

// The output of each command, in order.
std::vector<std::string> shown_by(const RunResult& result) {
  std::vector<std::string> shown;
  for (std::size_t start = result.out.find(kStart); start != std::string::npos;
       start = result.out.find(kStart, start)) {
    start += std::string(kStart).size();
    const std::size_t end = result.out.find(kEnd, start);
    if (end == std::string::npos) break;
    shown.push_back(result.out.substr(start, end - start));
    start = end;
  }
  return shown;
}

std::string load(const std::string& options) {
  return "hexlore-load --binary " + std::string(HEXLORE_BINARY) + " " + options;
}

using GdbScript = QemuTest;

TEST_F(GdbScript, ReadShowsTheRegistersAsTheProgramsReadShowsThemInEveryView) {
  // Registers of one, two and four bytes, by pattern, name and address.
  const std::vector<std::string> targets = {"^TIMER0\\.(CTRL|RELOAD)$", "UART0.DATA", "0x40004008"};
  std::string quoted;
  for (const std::string& target : targets) quoted += " '" + target + "'";
  const std::vector<std::vector<std::string>> views = {
      {}, {"-f", "fields"}, {"-f", "json"}, {"-f", "line"}, {"-f", "pairs"}};
  std::vector<std::string> commands = {load(kBoardSvd)};
  for (const auto& view : views) {
    std::string options;
    for (const std::string& option : view) options += option + " ";
    commands.push_back("hexlore " + options + "read" + quoted);
  }
  RunResult in_gdb = run(gdb_running(*machine_, commands));
  ASSERT_EQ(in_gdb.exit_code, 0) << in_gdb;
  const std::vector<std::string> shown = shown_by(in_gdb);
  ASSERT_EQ(shown.size(), commands.size()) << in_gdb;
  EXPECT_EQ(shown[0], "");
  for (std::size_t i = 0; i < views.size(); ++i) {
    std::vector<std::string> args = {"-j", kBoardSvd};
    args.insert(args.end(), views[i].begin(), views[i].end());
    args.insert(args.end(), {"read", "--remote", machine_->remote()});
    args.insert(args.end(), targets.begin(), targets.end());
    RunResult direct = run(hexlore(args));
    ASSERT_EQ(direct.exit_code, 0) << direct;
    EXPECT_EQ(shown[i + 1], direct.out) << commands[i + 1];
  }
}

TEST_F(GdbScript, LoadsSeveralDescriptionsAndTheCoreAsTheProgramMergesThem) {
  const std::vector<std::string> targets = {"TIMER0.CTRL", "VECTORS.RESET", "SCB.CPUID"};
  RunResult in_gdb =
      run(gdb_running(*machine_, {load(kBoardSvd + " " + kBoardJson + " --core armv7m"),
                                  "hexlore -f line read TIMER0.CTRL VECTORS.RESET SCB.CPUID"}));
  ASSERT_EQ(in_gdb.exit_code, 0) << in_gdb;
  RunResult direct =
      run(hexlore({"-j", kBoardSvd, "-j", kBoardJson, "--core", "armv7m", "-f", "line", "read",
                   "--remote", machine_->remote(), "TIMER0.CTRL", "VECTORS.RESET", "SCB.CPUID"}));
  ASSERT_EQ(direct.exit_code, 0) << direct;
  const std::vector<std::string> shown = shown_by(in_gdb);
  ASSERT_EQ(shown.size(), 2U) << in_gdb;
  EXPECT_EQ(shown[1], direct.out);
  EXPECT_NE(direct.out.find("SCB.CPUID 0xe000ed00 = 0x410fc2"), std::string::npos) << direct.out;
}

TEST_F(GdbScript, SaysWhatTheProgramSaysAndWhatGdbCouldNotRead) {
  RunResult in_gdb = run(gdb_running(
      *machine_, {"hexlore read VECTORS.RESET", load(kBoardJson),
                  "hexlore -f line read NOWHERE.STATE VECTORS.RESET", "hexlore read VECTORS.RESTE",
                  "hexlore watch VECTORS.RESET", load(kSideEffectsSvd), "hexlore -f line read ."}));
  const std::vector<std::string> shown = shown_by(in_gdb);
  ASSERT_EQ(shown.size(), 7U) << in_gdb;
  // The register gdb could read is shown; the one it could not, said as read says it.
  EXPECT_EQ(shown[2], "VECTORS.RESET 0x00000004 = 0x00000009\n");
  EXPECT_NE(in_gdb.err.find("Cannot read NOWHERE.STATE at 0x50000000: Cannot access memory at "
                            "address 0x50000000\n"),
            std::string::npos)
      << in_gdb;
  // The lines of the program on standard error go to gdb's, its error as gdb's.
  for (const std::string line :
       {"hexlore: no description loaded; hexlore-load FILE... first\n",
        "Skipped 3 registers whose read changes them or that are write-only (VECTORS.RESET, "
        "RAM.COUNTER, RAM.DOOR); --force reads them\n",
        "No register matches 'VECTORS.RESTE'; did you mean VECTORS.RESET?\n",
        "hexlore: watch is not a subcommand here; read, decode, encode and print are\n"}) {
    EXPECT_NE(in_gdb.err.find(line), std::string::npos) << line << in_gdb;
  }
  EXPECT_EQ(in_gdb.err.find("Error:"), std::string::npos) << in_gdb;
  EXPECT_EQ(shown[6], "VECTORS.SP 0x00000000 = 0x20008000\n");
}

TEST_F(GdbScript, FindsTheProgramByItsOptionTheVariableOrPath) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  std::filesystem::create_symlink(HEXLORE_BINARY, dir.path() / "hexlore");
  const std::string decode = "hexlore -f line decode TIMER0.CTRL 1";
  const std::string encode = "hexlore encode TIMER0.CTRL ENABLE=Enable EXTIN=1";
  const std::string expected =
      run(hexlore({"-j", kBoardSvd, "-f", "line", "decode", "TIMER0.CTRL", "1"})).out +
      run(hexlore({"-j", kBoardSvd, "encode", "TIMER0.CTRL", "ENABLE=Enable", "EXTIN=1"})).out;
  ASSERT_NE(expected, "");
  struct Case {
    std::string name;
    std::string load;
    Invocation gdb;
  };
  std::vector<Case> cases;
  cases.push_back({"--binary", load(kBoardSvd), {}});
  cases.push_back({"HEXLORE", "hexlore-load " + kBoardSvd, {}});
  cases.push_back({"PATH", "hexlore-load " + kBoardSvd, {}});
  for (Case& c : cases) {
    Invocation gdb = gdb_running(*machine_, {c.load, decode, encode});
    if (c.name == "HEXLORE") gdb.set_env("HEXLORE", HEXLORE_BINARY);
    if (c.name == "PATH") gdb.set_env("PATH", dir.path().string() + ":/usr/bin:/bin");
    RunResult in_gdb = run(gdb);
    EXPECT_EQ(in_gdb.exit_code, 0) << c.name << in_gdb;
    const std::vector<std::string> shown = shown_by(in_gdb);
    ASSERT_EQ(shown.size(), 3U) << c.name << in_gdb;
    EXPECT_EQ(shown[1] + shown[2], expected) << c.name;
  }
  // With none of them, the command says where the program is looked for.
  Invocation nowhere = gdb_running(*machine_, {"hexlore-load " + kBoardSvd});
  nowhere.set_env("PATH", "/nonexistent");
  RunResult missing = run(nowhere);
  EXPECT_NE(missing.err.find("hexlore: no hexlore program on PATH; name one with hexlore-load "
                             "--binary PATH or the variable HEXLORE\n"),
            std::string::npos)
      << missing;
}

}  // namespace
}  // namespace hexlore::testing
