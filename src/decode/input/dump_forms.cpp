#include "decode/input/dump_forms.hpp"

#include <array>
#include <vector>

#include "decode/input/forms/gdb.hpp"
#include "decode/input/forms/hexdump.hpp"
#include "decode/input/forms/ihex.hpp"
#include "decode/input/forms/jlink.hpp"
#include "decode/input/forms/openocd.hpp"
#include "decode/input/forms/pairs.hpp"
#include "decode/input/forms/srec.hpp"
#include "decode/input/forms/xxd.hpp"

namespace hexlore {

namespace {

constexpr std::array<DumpFormEntry, 9> kForms{{
    {DumpForm::Openocd, "openocd", openocd_reader},
    {DumpForm::Gdb, "gdb", gdb_reader},
    {DumpForm::Jlink, "jlink", jlink_reader},
    {DumpForm::Xxd, "xxd", xxd_reader},
    {DumpForm::Hexdump, "hexdump", hexdump_reader},
    {DumpForm::Ihex, "ihex", ihex_reader},
    {DumpForm::Srec, "srec", srec_reader},
    {DumpForm::Binary, "binary", nullptr},
    {DumpForm::Pairs, "pairs", pairs_reader},
}};

}  // namespace

std::span<const DumpFormEntry> dump_forms() {
  return kForms;
}

const DumpFormEntry& dump_form_entry(DumpForm form) {
  for (const DumpFormEntry& entry : kForms) {
    if (entry.form == form) return entry;
  }
  return kForms.back();
}

namespace {

// A line fits a form that reads it, and also one whose reader finds a fault in it that only
// a line of the form can have (a checksum, a truncated record): that fault is then reported
// as such rather than as a line of no known form.
bool fits(const DumpFormEntry& entry, std::string_view line) {
  const std::unique_ptr<FormReader> reader = entry.reader();
  if (!reader->claims(line)) return false;
  MemoryBuilder memory;
  std::vector<AddrVal> pairs;
  DumpSink sink(memory, pairs, 0, Endian::Little);
  const LineResult read = reader->read(line, sink);
  return read || read.fault() == LineFault::Broken;
}

}  // namespace

DumpForm detect_dump_form(std::string_view line, bool holds_nul) {
  for (const DumpFormEntry& entry : kForms) {
    if (entry.form == DumpForm::Binary) {
      if (holds_nul) return DumpForm::Binary;
      continue;
    }
    if (fits(entry, line)) return entry.form;
  }
  return DumpForm::Pairs;
}

}  // namespace hexlore
