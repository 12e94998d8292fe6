#include "decode/input/dump_forms.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "decode/input/forms/gdb.hpp"
#include "decode/input/forms/hexdump.hpp"
#include "decode/input/forms/ihex.hpp"
#include "decode/input/forms/jlink.hpp"
#include "decode/input/forms/jsonl.hpp"
#include "decode/input/forms/openocd.hpp"
#include "decode/input/forms/pairs.hpp"
#include "decode/input/forms/srec.hpp"
#include "decode/input/forms/xxd.hpp"
#include "decode/input/forms/xxd_line.hpp"
#include "description/text/utf8.hpp"

namespace hexlore {

namespace {

constexpr std::array<DumpFormEntry, 11> kForms{{
    {DumpForm::Openocd, "openocd", openocd_reader, false, false, true},
    {DumpForm::Gdb, "gdb", gdb_reader, false, false, true},
    {DumpForm::Jlink, "jlink", jlink_reader, false, false, true},
    {DumpForm::Xxd, "xxd", xxd_reader, true, false, true},
    {DumpForm::XxdE, "xxd-e", xxd_e_reader, true, false, false},
    {DumpForm::Hexdump, "hexdump", hexdump_reader, true, false, true},
    {DumpForm::Ihex, "ihex", ihex_reader, true, false, true},
    {DumpForm::Srec, "srec", srec_reader, true, false, true},
    {DumpForm::Jsonl, "jsonl", jsonl_reader, false, true, true},
    {DumpForm::Binary, "binary", nullptr, true, false, false},
    {DumpForm::Pairs, "pairs", pairs_reader, false, true, true},
}};

// How much of the start of a dump is looked at for bytes that no text has.
constexpr std::size_t kTextWindow = 4096;

bool is_text_control(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7f;
}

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

std::span<const DumpFormEntry> dump_forms() {
  return kForms;
}

const DumpFormEntry& dump_form_entry(DumpForm form) {
  for (const DumpFormEntry& entry : kForms) {
    if (entry.form == form) return entry;
  }
  return kForms.back();
}

bool is_binary_dump(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return true;
  const std::string_view window = text.substr(0, kTextWindow);
  if (std::any_of(window.begin(), window.end(),
                  [](char c) { return is_text_control(static_cast<unsigned char>(c)); })) {
    return true;
  }
  // A character of several bytes may be cut by the end of the window: the bytes after it
  // that finish it are read too.
  const std::size_t valid = silkmap::parsers::valid_utf8_prefix(text.substr(0, kTextWindow + 3));
  return valid < window.size();
}

std::optional<DumpForm> line_form(std::string_view line) {
  for (const DumpFormEntry& entry : kForms) {
    if (entry.tried_on_lines && fits(entry, line)) return entry.form;
  }
  return std::nullopt;
}

DumpForm form_of_text(DumpForm form, std::string_view text, bool& unsure) {
  unsure = false;
  if (form != DumpForm::Xxd) return form;
  const XxdOrderFinding finding = find_xxd_order(text);
  if (finding.order == GroupOrder::LittleEndian) return DumpForm::XxdE;
  unsure = !finding.order && finding.widest_group >= 4;
  return form;
}

std::string forms_tried_on_lines() {
  std::vector<std::string_view> names;
  for (const DumpFormEntry& entry : kForms) {
    if (entry.tried_on_lines) names.push_back(entry.name);
  }
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) listed += i + 1 == names.size() ? " and " : ", ";
    listed += names[i];
  }
  return listed;
}

}  // namespace hexlore
