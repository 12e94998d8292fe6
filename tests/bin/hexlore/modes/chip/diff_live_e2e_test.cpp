// `diff --live` end to end against QEMU's gdb server: a snapshot taken with read (json and
// pairs), a write to one register, and the registers the chip holds now compared with the
// snapshot, over registers laid on the board's RAM, which keeps what a debugger writes; read's
// rules for registers whose read has side effects, and a register the target refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "diff_output.hpp"
#include "json_lines.hpp"
#include "package/tools.hpp"
#include "qemu_machine.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// PORT at 0x20001000: CTRL, STATUS, ID, KICK (write-only), HALF (16 bits) and FIFO (its read
// modifies it).
const std::string kRamSvd = std::string(HEXLORE_TEST_DATA) + "/remote/ram-registers.svd";
// VECTORS.RESET at 4, which the image's vector table holds, and NOWHERE.STATE at 0x50000000,
// where the target refuses to read.
const std::string kBoardJson = std::string(HEXLORE_TEST_DATA) + "/remote/board.json";
constexpr std::uint32_t kCtrl = 0x20001000;

class DiffLiveWithQemu : public QemuTest {
 protected:
  // hexlore -j DESCRIPTION OPTIONS... SUBCOMMAND --remote SERVER ARGUMENTS...
  static RunResult at_chip(const std::string& subcommand, const std::vector<std::string>& options,
                           const std::vector<std::string>& arguments,
                           const std::string& description = kRamSvd) {
    std::vector<std::string> args = {"-j", description};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {subcommand, "--remote", machine_->remote()});
    args.insert(args.end(), arguments.begin(), arguments.end());
    return run(hexlore(args));
  }

  static RunResult diff_live(const std::vector<std::string>& options,
                             const std::vector<std::string>& arguments,
                             const std::string& description = kRamSvd) {
    std::vector<std::string> live = {"--live"};
    live.insert(live.end(), arguments.begin(), arguments.end());
    return at_chip("diff", options, live, description);
  }

  static void set(const std::string& reg, std::uint64_t value) {
    const RunResult result = at_chip("write", {"-f", "json"}, {reg, "=" + hex(value)});
    ASSERT_EQ(result.exit_code, 0) << result;
  }

  std::string write_file(const std::string& name, const std::string& text) const {
    const std::string path = (dir_.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  ScratchDir dir_;
};

TEST_F(DiffLiveWithQemu, ShowsExactlyTheRegistersWrittenSinceTheSnapshot) {
  for (const std::string format : {"json", "pairs"}) {
    SCOPED_TRACE(format);
    set("PORT.CTRL", 0x00ff0000);
    set("PORT.HALF", 0x1234);
    const RunResult taken =
        at_chip("read", {"-f", format}, {"PORT.CTRL", "PORT.STATUS", "PORT.ID", "PORT.HALF"});
    ASSERT_EQ(taken.exit_code, 0) << taken;
    const std::string snapshot = write_file("snapshot." + format, taken.out);

    const RunResult unchanged = diff_live({"-d"}, {snapshot});
    EXPECT_EQ(unchanged.exit_code, 0) << unchanged;
    EXPECT_EQ(unchanged.out, "");
    EXPECT_NE(unchanged.err.find("4 registers are equal in the snapshot and on the chip, 0 differ"),
              std::string::npos)
        << unchanged.err;

    set("PORT.CTRL", 0x002a0201);
    const RunResult changed = diff_live({"-f", "fields"}, {snapshot});
    EXPECT_EQ(changed.exit_code, 0) << changed;
    EXPECT_EQ(changed.err, "");
    // As diff shows the same two values of two files.
    EXPECT_EQ(changed.out, diff_output(kRamSvd, {"-f", "fields"}, kCtrl, 0x00ff0000, 0x002a0201));

    const RunResult json = diff_live({"-f", "json"}, {snapshot});
    ASSERT_EQ(json.exit_code, 0) << json;
    const std::vector<Shown> shown = shown_in_json(json.out);
    ASSERT_EQ(shown.size(), 1U) << json.out;
    EXPECT_EQ(shown[0].name, "PORT.CTRL");
    EXPECT_EQ(shown[0].before, 0x00ff0000U);
    EXPECT_EQ(shown[0].value, 0x002a0201U);
  }
}

// The chip is after: the json of a live diff is itself a snapshot of the chip now. The
// session ends with the detach, or with --halt without it.
TEST_F(DiffLiveWithQemu, ItsJsonIsASnapshotOfTheChipNow) {
  set("PORT.CTRL", 0x00000001);
  const RunResult taken = at_chip("read", {"-f", "json"}, {"PORT.CTRL"});
  ASSERT_EQ(taken.exit_code, 0) << taken;
  const std::string before = write_file("before.jsonl", taken.out);
  set("PORT.CTRL", 0x00000100);
  const RunResult changes = diff_live({"-d", "-f", "json"}, {before});
  ASSERT_EQ(changes.exit_code, 0) << changes;
  // Read again with --halt: the session ends without the detach.
  const RunResult again = diff_live({"-d"}, {"--halt", write_file("changes.jsonl", changes.out)});
  EXPECT_EQ(again.exit_code, 0) << again;
  EXPECT_EQ(again.out, "");
  EXPECT_NE(again.err.find("-> m20001000,4\n"), std::string::npos) << again.err;
  EXPECT_EQ(again.err.find("-> D"), std::string::npos) << again.err;
  EXPECT_NE(changes.err.find("-> D"), std::string::npos) << changes.err;
}

TEST_F(DiffLiveWithQemu, PassesOverRegistersWhoseReadHasSideEffectsUnlessForced) {
  const RunResult taken = at_chip("read", {"-f", "pairs"}, {"--force", "PORT"});
  ASSERT_EQ(taken.exit_code, 0) << taken;
  const std::string snapshot = write_file("port.pairs", taken.out);

  const RunResult careful = diff_live({"-d"}, {snapshot});
  EXPECT_EQ(careful.exit_code, 0) << careful;
  EXPECT_EQ(careful.out, "");
  EXPECT_NE(careful.err.find("Skipped 2 registers whose read changes them or that are "
                             "write-only (PORT.KICK, PORT.FIFO); --force reads them\n"),
            std::string::npos)
      << careful.err;
  EXPECT_NE(careful.err.find("-> m20001000,4\n"), std::string::npos) << careful.err;
  for (const std::string request : {"-> m2000100c,", "-> m20001014,"}) {
    EXPECT_EQ(careful.err.find(request), std::string::npos) << careful.err;
  }

  const RunResult forced = diff_live({"-d"}, {"--force", snapshot});
  EXPECT_EQ(forced.exit_code, 0) << forced;
  EXPECT_EQ(forced.out, "");
  EXPECT_EQ(forced.err.find("Skipped"), std::string::npos) << forced.err;
  for (const std::string request : {"-> m2000100c,4\n", "-> m20001014,4\n"}) {
    EXPECT_NE(forced.err.find(request), std::string::npos) << forced.err;
  }

  // A snapshot of such registers only leaves nothing to compare.
  const RunResult nothing = diff_live({}, {write_file("fifo.pairs", "20001014 0\n2000100c 0\n")});
  EXPECT_EQ(nothing.exit_code, 1);
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(nothing.err, "Error: " + (dir_.path() / "fifo.pairs").string() +
                             ": Skipped 2 registers whose read changes them or that are "
                             "write-only (PORT.KICK, PORT.FIFO); --force reads them\n");
}

// A register the target refuses is reported at the end, as read reports it, and the others
// are still compared.
TEST_F(DiffLiveWithQemu, ReportsRefusedReadsAfterShowingTheOthers) {
  const std::string snapshot = write_file("board.pairs", "4 1\n50000000 0\n");
  const RunResult result = diff_live({"-f", "json"}, {snapshot}, kBoardJson);
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "Error: Cannot read NOWHERE.STATE at 0x50000000: the target replied E14\n");
  const std::vector<Shown> shown = shown_in_json(result.out);
  ASSERT_EQ(shown.size(), 1U) << result.out;
  EXPECT_EQ(shown[0].name, "VECTORS.RESET");
  EXPECT_EQ(shown[0].before, 0x1U);
  EXPECT_EQ(shown[0].value, 0x9U);
}

// Without --live diff reads two files and takes no option of a session; with it, one file.
TEST(DiffLiveCommandLine, TheChipStandsInForAfter) {
  const std::string usage =
      "\n\nUsage: hexlore diff [OPTIONS] BEFORE [AFTER]\n\nFor more information, try '--help'.\n";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"diff", "a.pairs"}, "AFTER is required"},
      {{"diff", "--remote", "127.0.0.1:1", "a.pairs", "b.pairs"}, "--remote needs --live"},
      {{"diff", "--force", "a.pairs", "b.pairs"}, "--force needs --live"},
      {{"diff", "--timeout", "1", "a.pairs", "b.pairs"}, "--timeout needs --live"},
      {{"diff", "--halt", "a.pairs", "b.pairs"}, "--halt needs --live"},
      {{"diff", "--live", "a.pairs", "b.pairs"},
       "with --live, diff takes one file, BEFORE, and reads the chip in place of AFTER"},
      {{"diff", "--live", "--base-after", "0x0", "a.pairs"},
       "--base-after cannot be used with --live"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> args = {"-j", kRamSvd};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error: " + c.error + usage);
  }
  // The variable that names the server is read only for --live.
  Invocation files = hexlore({"-j", kRamSvd, "diff", kRamSvd, kRamSvd});
  files.set_env("HEXLORE_REMOTE", "nowhere");
  EXPECT_EQ(run(files).err.find("HEXLORE_REMOTE"), std::string::npos);
  Invocation live = hexlore({"-j", kRamSvd, "diff", "--live", kRamSvd});
  live.set_env("HEXLORE_REMOTE", "nowhere");
  const RunResult refused = run(live);
  EXPECT_EQ(refused.exit_code, 2) << refused;
  EXPECT_EQ(refused.err,
            "error: invalid value 'nowhere' for HEXLORE_REMOTE: expected HOST:PORT" + usage);
}

// The snapshot is read before the server is asked anything: a bad one is its error alone.
TEST(DiffLiveCommandLine, ABadSnapshotIsTheErrorBeforeAnyConnection) {
  ScratchDir dir;
  const std::string snapshot = (dir.path() / "bad.jsonl").string();
  std::ofstream(snapshot) << "{\"address\":\"0x20001000\"}\n";
  const RunResult result =
      run(hexlore({"-j", kRamSvd, "diff", "--live", "--remote", "127.0.0.1:1", snapshot}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "Error: Reading " + snapshot +
                            " failed on line 0: '{\"address\":\"0x20001000\"}': it has neither "
                            "a value nor an after\n");
}

}  // namespace
}  // namespace hexlore::testing
