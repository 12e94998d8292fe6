// Feeds arbitrary bytes to the dump reader, in the form the first byte picks or in the one
// detected. Nothing may crash or read out of bounds; a dump that reads holds sorted ranges
// apart from each other, and the same memory written out as an xxd text reads back into the
// very same ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "decode/input/dump.hpp"

namespace {

using hexlore::Dump;
using hexlore::DumpForm;
using hexlore::DumpOptions;
using hexlore::Memory;

void check_ranges(const Memory& memory) {
  const Memory::Range* before = nullptr;
  for (const Memory::Range& range : memory.ranges()) {
    if (range.bytes.empty()) std::abort();
    if (before != nullptr &&
        (before->last() == ~Memory::Address{0} || before->last() + 1 >= range.start)) {
      std::abort();
    }
    before = &range;
  }
}

std::string as_xxd(const Memory& memory) {
  std::string text;
  for (const Memory::Range& range : memory.ranges()) {
    for (std::size_t at = 0; at < range.bytes.size(); at += 16) {
      const std::size_t count = std::min<std::size_t>(16, range.bytes.size() - at);
      text += fmt::format("{:08x}: ", range.start + at);
      for (std::size_t i = 0; i < count; ++i) {
        text += fmt::format("{:02x}", range.bytes[at + i]);
        if (i % 2 == 1 || i + 1 == count) text += ' ';
      }
      text += ' ';
      for (std::size_t i = 0; i < count; ++i) text += '.';
      text += '\n';
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto forms = hexlore::dump_forms();
  DumpOptions options;
  if (data[0] < forms.size()) options.form = forms[data[0]].form;
  if (data[0] & 0x80) options.endian = hexlore::Endian::Big;
  options.base = 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const hexlore::Result<Dump> dump = hexlore::read_dump(text, options, "the dump");
  if (!dump) return 0;
  check_ranges(dump->memory);
  const hexlore::Result<Dump> again =
      hexlore::read_dump(as_xxd(dump->memory), DumpOptions{DumpForm::Xxd, 0, options.endian}, "");
  if (!again || again->memory.ranges().size() != dump->memory.ranges().size()) std::abort();
  for (std::size_t i = 0; i < dump->memory.ranges().size(); ++i) {
    const Memory::Range& a = dump->memory.ranges()[i];
    const Memory::Range& b = again->memory.ranges()[i];
    if (a.start != b.start || a.bytes != b.bytes) std::abort();
  }
  return 0;
}
