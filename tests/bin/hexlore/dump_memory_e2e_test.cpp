// The memory a dump takes, end to end, in a process whose address space is bounded as
// `ulimit -v` bounds it: a dump of scattered single bytes fits in about twice its text, lines
// of repeats that stand for 4 GiB or for all of memory cost their lines, and endless input on
// standard input ends with an error, not with the machine's memory gone. (The program of
// these tests is built without sanitizers, whose shadow memory no such bound allows.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.hpp"
#include "support/temp_dir.hpp"

namespace hexlore::testing {
namespace {

const std::string kChip = HEXLORE_EXAMPLES "/rp2040.json";
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

Invocation bounded(std::vector<std::string> args, std::uint64_t address_space) {
  Invocation invocation = hexlore(std::move(args));
  invocation.address_space_limit = address_space;
  return invocation;
}

TEST(DumpMemory, ScatteredBytesTakeAboutTwiceTheirText) {
  TempDir dir("dump_memory");
  // Two million lines of one byte at even addresses: 32 MB of text, two million runs.
  std::string text;
  text.reserve(32'000'000);
  char line[32];
  for (unsigned i = 0; i < 2'000'000; ++i) {
    std::snprintf(line, sizeof line, "0x%08x: %02x \n", 0x20000000 + 2 * i, i & 0xff);
    text += line;
  }
  const std::string file = dir.write("scattered.openocd", text);
  // The text is mapped, and the program and the description take their share: a record and
  // a buffer per run, as before, took 320 MB.
  const RunResult result = run(bounded({"-j", kChip, "dump", file}, 200 * kMiB));
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_EQ(result.err,
            "Error: " + file + ": No register lies in the dump (0x20000000 to 0x203d08fe)\n");
}

struct RepeatCase {
  std::string what;
  std::string text;
  std::vector<std::string> options;
};

TEST(DumpMemory, LinesOfRepeatsCostTheirLines) {
  TempDir dir("dump_memory");
  const std::vector<RepeatCase> cases = {
      {"hexdump -C up to 4 GiB",
       "00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n*\n"
       "100000000\n",
       {}},
      {"xxd -a up to 2^64",
       "0000000000000000: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n*\n"
       "fffffffffffffff0: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n",
       {}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-j", kChip, "-f", "json", "dump"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.write("repeat.txt", c.text));
    const RunResult result = run(bounded(args, 200 * kMiB));
    EXPECT_EQ(result.exit_code, 0) << result.err.substr(0, 2000);
    EXPECT_EQ(result.err, "");
    // Every register of the chip lies in it, all of them zero.
    EXPECT_NE(result.out.find("\"register\":\"UARTDR\""), std::string::npos);
    std::size_t values = 0;
    for (std::size_t at = result.out.find("\"value\":\""); at != std::string::npos;
         at = result.out.find("\"value\":\"", at + 1), ++values) {
      const std::size_t end = result.out.find('"', at + 9);
      EXPECT_EQ(result.out.substr(at + 9, end - at - 9).find_first_not_of("0x"), std::string::npos);
    }
    EXPECT_GT(values, 1000u);
  }
}

TEST(DumpMemory, EndlessStandardInputEndsWithAnError) {
  for (const std::string device : {"/dev/zero", "/dev/urandom"}) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--base", "0"}}) {
      SCOPED_TRACE(device + " " + ::testing::PrintToString(options));
      Invocation invocation = bounded({}, 300 * kMiB);
      invocation.program = "/bin/sh";
      invocation.args = {"-c", "json=$1; shift; exec \"$0\" -j \"$json\" dump \"$@\" - < " + device,
                         HEXLORE_BINARY, kChip};
      invocation.args.insert(invocation.args.end(), options.begin(), options.end());
      const RunResult result = run(invocation);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "Error: standard input: Cannot allocate memory (os error 12)\n");
    }
  }
}

}  // namespace
}  // namespace hexlore::testing
