// Random memory written out in every form and unit size the tools have, at 0, across 2^32
// and up to the very top of the address space, in both byte orders, and read back: the memory
// read is the memory written. Then the same texts and the tools' own, cut, doubled and
// garbled a byte at a time: every one reads or fails with one line, and none crashes.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "decode/input/dump.hpp"
#include "decode/input/memory_contents.hpp"

namespace hexlore {
namespace {

constexpr Word kTop = ~Word{0};

// The value of `unit` bytes from `at` in the order of `endian`.
Word value_of(const Bytes& bytes, std::size_t at, std::size_t unit, Endian endian) {
  return unpack_word(std::span<const std::uint8_t>(bytes).subspan(at, unit), endian);
}

std::string text_column(const Bytes& bytes, std::size_t at, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[at + i];
    text += b >= 0x20 && b <= 0x7e ? static_cast<char>(b) : '.';
  }
  return text;
}

// gdb's letter of a unit size.
char unit_letter(std::size_t unit) {
  return unit == 1 ? 'b' : unit == 2 ? 'h' : unit == 4 ? 'w' : 'g';
}

struct Written {
  std::string text;
  Word base = 0;  // what the text's offsets or addresses start from
};

// The memory of `bytes` at `address`, sixteen bytes a line, as each tool writes it.
using Writer = Written (*)(Word address, const Bytes& bytes, std::size_t unit, Endian endian);

Written openocd(Word address, const Bytes& bytes, std::size_t unit, Endian endian) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    text += fmt::format("0x{:08x}: ", address + at);
    for (std::size_t i = at; i < at + 16; i += unit) {
      text += fmt::format("{:0{}x} ", value_of(bytes, i, unit, endian), 2 * unit);
    }
    text += "\n";
  }
  return {text};
}

Written gdb(Word address, const Bytes& bytes, std::size_t unit, Endian endian) {
  std::string text =
      fmt::format("(gdb) x/{}x{} 0x{:x}\n", bytes.size() / unit, unit_letter(unit), address);
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    text += fmt::format("0x{:x}:", address + at);
    for (std::size_t i = at; i < at + 16; i += unit) {
      text += fmt::format("\t0x{:0{}x}", value_of(bytes, i, unit, endian), 2 * unit);
    }
    text += "\n";
  }
  return {text};
}

Written gdb_decimal(Word address, const Bytes& bytes, std::size_t unit, Endian endian) {
  std::string text =
      fmt::format("(gdb) x/{}d{} 0x{:x}\n", bytes.size() / unit, unit_letter(unit), address);
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    text += fmt::format("0x{:x}:", address + at);
    for (std::size_t i = at; i < at + 16; i += unit) {
      const Word value = value_of(bytes, i, unit, endian);
      const unsigned bits = 8 * static_cast<unsigned>(unit);
      const bool negative = (value >> (bits - 1)) & 1;
      if (negative) {
        const Word magnitude = (bits == 64 ? Word{0} : Word{1} << bits) - value;
        text += fmt::format("\t-{}", magnitude);
      } else {
        text += fmt::format("\t{}", value);
      }
    }
    text += "\n";
  }
  return {text};
}

Written jlink(Word address, const Bytes& bytes, std::size_t unit, Endian endian) {
  std::string text = fmt::format("J-Link>mem{} {:08X}, {}\n", 8 * unit, address, bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    text += fmt::format("{:08X} = ", address + at);
    for (std::size_t i = at; i < at + 16; i += unit) {
      text += fmt::format("{:0{}X} ", value_of(bytes, i, unit, endian), 2 * unit);
    }
    text += "\n";
  }
  return {text};
}

// xxd -g UNIT, and xxd -e -g UNIT (words little-endian whatever the chip's order), at offsets
// from 0 moved to `address` by the base.
Written xxd_of(Word address, const Bytes& bytes, std::size_t unit, bool words) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    text += fmt::format("{:08x}: ", at);
    for (std::size_t group = at; group < at + 16; group += unit) {
      for (std::size_t i = 0; i < unit; ++i) {
        text += fmt::format("{:02x}", bytes[group + (words ? unit - 1 - i : i)]);
      }
      text += " ";
    }
    text += " " + text_column(bytes, at, 16) + "\n";
  }
  return {text, address};
}

Written xxd(Word address, const Bytes& bytes, std::size_t unit, Endian /*endian*/) {
  return xxd_of(address, bytes, unit, false);
}

Written xxd_e(Word address, const Bytes& bytes, std::size_t unit, Endian /*endian*/) {
  return xxd_of(address, bytes, unit, true);
}

// hexdump -C, its offsets written as they are when they fit in the address space.
Written hexdump(Word address, const Bytes& bytes, std::size_t /*unit*/, Endian /*endian*/) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    text += fmt::format("{:08x} ", address + at);
    for (std::size_t i = 0; i < 16; ++i)
      text += fmt::format("{}{:02x}", i == 8 ? "  " : " ", bytes[at + i]);
    text += "  |" + text_column(bytes, at, 16) + "|\n";
  }
  return {text};
}

// Intel HEX with an upper address record, from offset 0 moved by the base.
Written ihex(Word address, const Bytes& bytes, std::size_t /*unit*/, Endian /*endian*/) {
  const auto record = [](std::vector<std::uint8_t> fields) {
    unsigned sum = 0;
    std::string line = ":";
    for (const std::uint8_t b : fields) {
      sum += b;
      line += fmt::format("{:02X}", b);
    }
    return line + fmt::format("{:02X}\n", (0x100 - (sum & 0xff)) & 0xff);
  };
  std::string text = record({2, 0, 0, 4, 0, 0});
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    std::vector<std::uint8_t> fields = {16, static_cast<std::uint8_t>(at >> 8),
                                        static_cast<std::uint8_t>(at), 0};
    fields.insert(fields.end(), bytes.begin() + at, bytes.begin() + at + 16);
    text += record(fields);
  }
  return {text + ":00000001FF\n", address};
}

Written srec(Word address, const Bytes& bytes, std::size_t /*unit*/, Endian /*endian*/) {
  std::string text;
  std::size_t records = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 16, ++records) {
    std::vector<std::uint8_t> fields = {21, 0, 0, 0, static_cast<std::uint8_t>(at)};
    fields.insert(fields.end(), bytes.begin() + at, bytes.begin() + at + 16);
    unsigned sum = 0;
    text += "S3";
    for (const std::uint8_t b : fields) {
      sum += b;
      text += fmt::format("{:02X}", b);
    }
    text += fmt::format("{:02X}\n", ~sum & 0xff);
  }
  const unsigned count_sum = 3 + static_cast<unsigned>(records);
  text += fmt::format("S503{:04X}{:02X}\nS70500000000FA\n", records, ~count_sum & 0xff);
  return {text, address};
}

Written binary(Word address, const Bytes& bytes, std::size_t /*unit*/, Endian /*endian*/) {
  return {std::string(bytes.begin(), bytes.end()), address};
}

struct FormWriter {
  DumpForm form;
  const char* name;
  Writer write;
  std::vector<std::size_t> units;
};

const std::vector<FormWriter> kWriters = {
    {DumpForm::Openocd, "openocd", openocd, {1, 2, 4, 8}},
    {DumpForm::Gdb, "gdb", gdb, {1, 2, 4, 8}},
    {DumpForm::Gdb, "gdb x/d", gdb_decimal, {1, 2, 4, 8}},
    {DumpForm::Jlink, "jlink", jlink, {1, 2, 4}},
    {DumpForm::Xxd, "xxd", xxd, {1, 2, 4, 8}},
    {DumpForm::XxdE, "xxd -e", xxd_e, {1, 2, 4, 8}},
    {DumpForm::Hexdump, "hexdump", hexdump, {1}},
    {DumpForm::Ihex, "ihex", ihex, {1}},
    {DumpForm::Srec, "srec", srec, {1}},
    {DumpForm::Binary, "binary", binary, {1}},
};

Bytes random_bytes(std::mt19937_64& random, std::size_t count) {
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(DumpRoundTrip, RandomMemoryInEveryFormReadsBackAsItWasWritten) {
  std::mt19937_64 random(20240601);
  constexpr std::size_t kBytes = 64;
  // At 0, across 2^32, and ending at 2^64 - 1.
  const Word places[] = {0, 0xffffffe0, kTop - (kBytes - 1)};
  for (const FormWriter& writer : kWriters) {
    for (const std::size_t unit : writer.units) {
      for (const Word address : places) {
        for (const Endian endian : {Endian::Little, Endian::Big}) {
          SCOPED_TRACE(fmt::format("{} unit {} at {:#x} {}", writer.name, unit, address,
                                   endian == Endian::Little ? "little" : "big"));
          const Bytes bytes = random_bytes(random, kBytes);
          const Written written = writer.write(address, bytes, unit, endian);
          DumpOptions options{writer.form, std::nullopt, endian};
          if (dump_form_entry(writer.form).takes_base) options.base = written.base;
          const Result<Dump> dump = read_dump(written.text, options, "the dump");
          ASSERT_TRUE(dump) << dump.error().message() << "\n" << written.text;
          EXPECT_EQ(contents_of(dump->memory), (Contents{{address, bytes}})) << written.text;
        }
      }
    }
  }
}

// Every form but xxd -e and binary is told by its first line, and xxd -e by the text.
TEST(DumpRoundTrip, TheTextOfEveryFormChoosesIt) {
  std::mt19937_64 random(7);
  for (const FormWriter& writer : kWriters) {
    if (writer.form == DumpForm::Binary) continue;
    for (const std::size_t unit : writer.units) {
      // Groups of one byte are the same either way.
      if (writer.form == DumpForm::XxdE && unit == 1) continue;
      SCOPED_TRACE(fmt::format("{} unit {}", writer.name, unit));
      // Letters in every group, so that the text column tells xxd -e from xxd.
      Bytes bytes = random_bytes(random, 64);
      for (std::size_t i = 0; i < bytes.size(); i += 2)
        bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
      const Written written = writer.write(0x20000000, bytes, unit, Endian::Little);
      DumpOptions options;
      if (dump_form_entry(writer.form).takes_base) options.base = written.base;
      const Result<Dump> dump = read_dump(written.text, options, "the dump");
      ASSERT_TRUE(dump) << dump.error().message();
      EXPECT_EQ(dump->form, writer.form);
      EXPECT_EQ(contents_of(dump->memory), (Contents{{0x20000000, bytes}}));
    }
  }
}

// One line's error, or a memory of sorted stretches apart from each other.
void expect_sound(const std::string& text, const DumpOptions& options) {
  const Result<Dump> dump = read_dump(text, options, "the dump");
  if (!dump) {
    EXPECT_EQ(dump.error().message().find('\n'), std::string::npos) << dump.error().message();
    return;
  }
  std::optional<Memory::Stretch> before;
  for (std::optional<Memory::Stretch> stretch = dump->memory.stretch_from(0); stretch;) {
    ASSERT_LE(stretch->first, stretch->last);
    if (before) {
      ASSERT_GT(stretch->first, before->last + 1);
    }
    ASSERT_TRUE(dump->memory.byte_at(stretch->first));
    ASSERT_TRUE(dump->memory.byte_at(stretch->last));
    before = stretch;
    stretch = stretch->last == kTop ? std::nullopt : dump->memory.stretch_from(stretch->last + 1);
  }
}

std::vector<std::string> fixture_texts() {
  std::vector<std::string> texts;
  for (const char* name :
       {"uart0.xxd", "uart0-e.xxd", "uart0.hexdump", "uart0.ihex", "uart0.srec", "uart0.gdb",
        "uart0-capture.gdb", "uart0-decimal.gdb", "uart0.jlink", "uart0.openocd", "uart0.pairs",
        "short-e.xxd", "zeros.xxd", "zeros.hexdump", "short-4g.srec"}) {
    std::ifstream in(std::string(HEXLORE_TEST_DATA "/dump/") + name, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

// Under the sanitizers, a read of any of them goes out of no bound.
TEST(DumpRoundTrip, MutatedDumpsReadOrFailWithOneLine) {
  std::mt19937_64 random(99);
  const std::string garbage = "*: 0x|.\t\r\n0fF gG-";
  std::vector<std::string> texts = fixture_texts();
  texts.push_back(xxd(0, random_bytes(random, 64), 8, Endian::Little).text);
  texts.push_back(gdb_decimal(kTop - 63, random_bytes(random, 64), 2, Endian::Big).text);
  for (const std::string& text : texts) {
    for (int round = 0; round < 200; ++round) {
      std::string mutated = text;
      const std::size_t at = random() % mutated.size();
      switch (round % 5) {
        case 0:
          mutated[at] = garbage[random() % garbage.size()];
          break;
        case 1:
          mutated.erase(at, 1 + random() % 8);
          break;
        case 2:
          mutated.insert(at, text.substr(random() % text.size(), 1 + random() % 40));
          break;
        case 3:
          mutated.resize(at);
          break;
        default:
          mutated[at] = static_cast<char>(random());
          break;
      }
      for (const DumpOptions& options :
           {DumpOptions{}, DumpOptions{std::nullopt, 0x1000, Endian::Big, true, true}}) {
        expect_sound(mutated, options);
      }
    }
  }
}

}  // namespace
}  // namespace hexlore
