// Feeds arbitrary bytes to the dump reader, in the form the first byte picks or in the one
// its text shows (the binary rule, xxd or xxd -e, the first line), with lines of no form
// passed over or not. Nothing may crash or read out of bounds; a dump that reads holds sorted
// stretches apart from each other, and the same memory written out as an xxd text, and as an
// xxd -e text, reads back into the very same bytes.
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

// Memory written out is bounded: a repeat may stand for all of memory.
constexpr std::uint64_t kMostWritten = 1 << 16;

constexpr Memory::Address kTop = ~Memory::Address{0};

// The stretches in order, checked to be sorted and apart; false when they hold more bytes
// than are written out.
bool check_stretches(const Memory& memory) {
  std::optional<Memory::Stretch> before;
  std::uint64_t held = 0;
  for (std::optional<Memory::Stretch> stretch = memory.stretch_from(0); stretch;) {
    if (stretch->first > stretch->last) std::abort();
    if (before && (before->last == kTop || before->last + 1 >= stretch->first)) std::abort();
    if (!memory.byte_at(stretch->first) || !memory.byte_at(stretch->last)) std::abort();
    held += stretch->last - stretch->first;
    before = stretch;
    stretch = stretch->last == kTop ? std::nullopt : memory.stretch_from(stretch->last + 1);
  }
  return held < kMostWritten;
}

// Sixteen bytes a line (fewer where a stretch ends), in groups of four: as xxd -g 4 writes
// them, or as xxd -e writes them, each group a little-endian word.
std::string as_xxd(const Memory& memory, bool words) {
  std::string text;
  for (std::optional<Memory::Stretch> stretch = memory.stretch_from(0); stretch;) {
    for (Memory::Address line = stretch->first;;) {
      const std::uint64_t left = stretch->last - line;
      const std::size_t count = left < 16 ? static_cast<std::size_t>(left) + 1 : 16;
      std::string bytes(count, '\0');
      for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(*memory.byte_at(line + i));
      text += fmt::format("{:016x}: ", line);
      for (std::size_t group = 0; group < 16; group += 4) {
        const std::size_t size = group < count ? std::min<std::size_t>(4, count - group) : 0;
        if (size == 0) {
          text += "         ";
          continue;
        }
        // A short group lies at the left of its room, or at the right of it with -e.
        const std::string room(2 * (4 - size), ' ');
        if (words) text += room;
        for (std::size_t i = 0; i < size; ++i) {
          const std::size_t at = group + (words ? size - 1 - i : i);
          text += fmt::format("{:02x}", static_cast<std::uint8_t>(bytes[at]));
        }
        if (!words) text += room;
        text += ' ';
      }
      text += ' ';
      for (const char c : bytes) text += c >= 0x20 && c <= 0x7e ? c : '.';
      text += '\n';
      if (count < 16 || line + 15 == stretch->last) break;
      line += 16;
    }
    stretch = stretch->last == kTop ? std::nullopt : memory.stretch_from(stretch->last + 1);
  }
  return text;
}

void expect_same(const Memory& memory, const std::string& text, DumpForm form) {
  const hexlore::Result<Dump> again = hexlore::read_dump(text, DumpOptions{form, 0}, "again");
  if (!again) std::abort();
  std::optional<Memory::Stretch> theirs = again->memory.stretch_from(0);
  for (std::optional<Memory::Stretch> ours = memory.stretch_from(0); ours;) {
    if (!theirs || !(*theirs == *ours)) std::abort();
    for (Memory::Address at = ours->first;; ++at) {
      if (memory.byte_at(at) != again->memory.byte_at(at)) std::abort();
      if (at == ours->last) break;
    }
    ours = ours->last == kTop ? std::nullopt : memory.stretch_from(ours->last + 1);
    theirs = theirs->last == kTop ? std::nullopt : again->memory.stretch_from(theirs->last + 1);
  }
  if (theirs) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto forms = hexlore::dump_forms();
  DumpOptions options;
  if ((data[0] & 0x3f) < forms.size()) options.form = forms[data[0] & 0x3f].form;
  if (data[0] & 0x80) options.endian = hexlore::Endian::Big;
  options.ignore_misfits = (data[0] & 0x40) != 0;
  options.base = 0;
  options.base_if_taken = true;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const hexlore::Result<Dump> dump = hexlore::read_dump(text, options, "the dump");
  if (!dump) return 0;
  if (!check_stretches(dump->memory)) return 0;
  expect_same(dump->memory, as_xxd(dump->memory, false), DumpForm::Xxd);
  expect_same(dump->memory, as_xxd(dump->memory, true), DumpForm::XxdE);
  return 0;
}
