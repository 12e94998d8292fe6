// The dumps that the tools themselves wrote (tests/data/dump/regenerate.sh says how), each
// read and compared with the bytes it was made from: every form and layout the tools have,
// the form each text chooses, and what the reading says about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "decode/input/dump.hpp"
#include "decode/input/memory_contents.hpp"

namespace hexlore {
namespace {

const std::string kDumps = HEXLORE_TEST_DATA "/dump/";
constexpr Word kUart = 0x40034000;
const std::string kUnsure =
    "xxd groups read in memory order; give --input xxd-e for a dump made with xxd -e";

std::string file_text(const std::string& name) {
  std::ifstream in(kDumps + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FixtureCase {
  std::string file;
  DumpOptions options;
  DumpForm form;          // the form it is read in
  std::string made_from;  // the bytes it was made from, laid from `at`
  Word at = 0;
  std::vector<std::string> notes = {};
  Word wrap = 0;            // the addresses of the form go on at 0 past this many; 0: 2^64
  std::size_t swapped = 0;  // read with the bytes of each group of this many the other way
};

// The bytes of `made_from` from `at`, as stretches.
Contents laid_out(const FixtureCase& c) {
  std::string bytes = file_text(c.made_from);
  if (c.swapped != 0) {
    for (std::size_t at = 0; at + c.swapped <= bytes.size(); at += c.swapped) {
      std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + c.swapped));
    }
  }
  MemoryBuilder builder;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Word address = c.at + i;
    if (c.wrap != 0) address %= c.wrap;
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    EXPECT_TRUE(builder.put(address, std::span<const std::uint8_t>(&byte, 1)));
  }
  std::variant<Memory, Conflict> memory = builder.build();
  return contents_of(std::get<Memory>(memory));
}

TEST(DumpFixtures, EachReadsAsTheBytesItWasMadeFrom) {
  const DumpOptions detected;
  const DumpOptions at_uart{std::nullopt, kUart};
  const std::vector<FixtureCase> cases = {
      {"uart0.xxd", detected, DumpForm::Xxd, "uart0.bin"},
      {"uart0.xxd", at_uart, DumpForm::Xxd, "uart0.bin", kUart},
      {"uart0-c8.xxd", detected, DumpForm::Xxd, "uart0.bin"},
      {"uart0-g4.xxd", detected, DumpForm::Xxd, "uart0.bin"},
      // xxd -e: the text column shows the bytes in memory order, so the words are words.
      {"uart0-e.xxd", detected, DumpForm::XxdE, "uart0.bin"},
      {"uart0-e8.xxd", detected, DumpForm::XxdE, "uart0.bin"},
      {"uart0-e.xxd", {DumpForm::XxdE}, DumpForm::XxdE, "uart0.bin"},
      {"uart0.hexdump", detected, DumpForm::Hexdump, "uart0.bin"},
      {"uart0.ihex", detected, DumpForm::Ihex, "uart0.bin", kUart},
      {"uart0.srec", detected, DumpForm::Srec, "uart0.bin", kUart},
      {"uart0.bin", {std::nullopt, 0}, DumpForm::Binary, "uart0.bin"},
      {"uart0.openocd", detected, DumpForm::Openocd, "uart0.bin", kUart},
      {"uart0-mdb.openocd", detected, DumpForm::Openocd, "uart0.bin", kUart},
      {"uart0-capture.openocd", detected, DumpForm::Openocd, "uart0.bin", kUart},
      {"uart0.gdb", detected, DumpForm::Gdb, "uart0.bin", kUart},
      {"uart0-bytes.gdb", detected, DumpForm::Gdb, "uart0.bin", kUart},
      {"uart0-capture.gdb", detected, DumpForm::Gdb, "uart0.bin", kUart},
      {"uart0-decimal.gdb", detected, DumpForm::Gdb, "uart0.bin", kUart},
      {"uart0-unreadable.gdb",
       detected,
       DumpForm::Gdb,
       "uart0.bin",
       kUart,
       {"Passed over 2 lines of the dump that hold no memory (-d names them)"}},
      {"uart0.jlink", detected, DumpForm::Jlink, "uart0.bin", kUart},
      {"uart0-mem16.jlink", detected, DumpForm::Jlink, "uart0.bin", kUart},
      {"uart0-capture.jlink", detected, DumpForm::Jlink, "uart0.bin", kUart},
      // No byte shows in a text column: only the short last group tells the two xxd apart.
      {"short-e.xxd", detected, DumpForm::XxdE, "short.bin"},
      {"short-e8.xxd", detected, DumpForm::XxdE, "short.bin"},
      {"short-g4.xxd", detected, DumpForm::Xxd, "short.bin"},
      {"short.hexdump", detected, DumpForm::Hexdump, "short.bin"},
      {"short-4g.ihex", detected, DumpForm::Ihex, "short.bin", 0xffffffe0},
      {"short-4g.srec", detected, DumpForm::Srec, "short.bin", 0xfffffff0, {}, Word{1} << 32},
      // Nothing tells: memory order, said so; given, the words are words.
      {"words-g4.xxd", detected, DumpForm::Xxd, "words.bin", 0, {kUnsure}},
      {"words-e.xxd", detected, DumpForm::Xxd, "words.bin", 0, {kUnsure}, 0, 4},
      {"words-e.xxd", {DumpForm::XxdE}, DumpForm::XxdE, "words.bin"},
      // Lines of repeats.
      {"zeros.xxd", detected, DumpForm::Xxd, "zeros.bin"},
      {"zeros.hexdump", detected, DumpForm::Hexdump, "zeros.bin"},
      // Binary without a NUL byte.
      {"erased.bin", {std::nullopt, 0x10000000}, DumpForm::Binary, "erased.bin", 0x10000000},
      {"random.bin", {std::nullopt, 0x20000000}, DumpForm::Binary, "random.bin", 0x20000000},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file + (c.options.form ? " given" : ""));
    const Result<Dump> dump = read_dump(file_text(c.file), c.options, c.file);
    ASSERT_TRUE(dump) << dump.error().message();
    EXPECT_EQ(dump->form, c.form);
    EXPECT_EQ(dump->notes, c.notes);
    EXPECT_EQ(contents_of(dump->memory), laid_out(c));
  }
}

// Layouts of other tools: their first numbers are no pair, and the text is refused whole.
TEST(DumpFixtures, TheLayoutsOfOtherToolsAreRefused) {
  for (const std::string file : {"uart0.od", "uart0-plain.hexdump"}) {
    const Result<Dump> dump = read_dump(file_text(file), {}, file);
    ASSERT_FALSE(dump) << file;
    EXPECT_TRUE(dump.error().message().starts_with("Reading " + file + " failed on line 0: '"))
        << dump.error().message();
    EXPECT_TRUE(
        dump.error().message().ends_with("': it fits none of the forms openocd, gdb, jlink, xxd, "
                                         "hexdump, ihex, srec, jsonl and pairs"))
        << dump.error().message();
  }
}

}  // namespace
}  // namespace hexlore
