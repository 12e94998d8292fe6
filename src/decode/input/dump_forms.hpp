// The forms a dump can be written in, by name, what --base does to each, and the one table
// that says in which order they are tried on the first line of a dump whose form is not given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "decode/input/dump_form.hpp"

namespace hexlore {

enum class DumpForm : std::uint8_t {
  Pairs,
  Openocd,
  Gdb,
  Jlink,
  Xxd,
  XxdE,
  Hexdump,
  Ihex,
  Srec,
  Jsonl,
  Binary
};

struct DumpFormEntry {
  DumpForm form;
  std::string_view name;                    // as --input takes it
  std::unique_ptr<FormReader> (*reader)();  // nullptr for binary, which has no lines
  // Whether the form holds offsets in a file, or addresses a file may start at 0 with, which
  // --base moves; a debugger's display, and hexlore's own records, show the addresses that
  // were read, and keep them.
  bool takes_base;
  // Whether the form holds register values (DumpSink::pair) rather than bytes: looked up
  // by address, not laid out in memory.
  bool holds_values;
  // Whether the first line is tried on the form's reader. An xxd -e line is one of xxd's,
  // and the text tells the two apart (forms/xxd.hpp); binary is told by its bytes.
  bool tried_on_lines;
};

// Every form in the order of detection: the forms of lines first, pairs last (the pair rule
// also reads the first numbers of some lines of the other forms).
std::span<const DumpFormEntry> dump_forms();

const DumpFormEntry& dump_form_entry(DumpForm form);

// Whether a dump is binary, that is, not text: a NUL byte anywhere, or within its first 4 KiB
// a byte that is not UTF-8 or a control other than tab, line feed, form feed and carriage
// return, so that erased flash (all 0xff) and random memory are binary too.
bool is_binary_dump(std::string_view text);

// The form of a dump whose first line that is not blank is `line`: the first form in the
// table that the line fits; nullopt when it fits none.
std::optional<DumpForm> line_form(std::string_view line);

// The form of a text whose first line fits `form`, as the whole text shows it: an xxd text
// whose lines show their groups as little-endian words is one of xxd -e. `unsure` is set when
// the text shows neither order and its groups hold four bytes or more, so that the two read
// differently.
DumpForm form_of_text(DumpForm form, std::string_view text, bool& unsure);

// "openocd, gdb, jlink, xxd, hexdump, ihex, srec, jsonl and pairs": the forms a line is tried on.
std::string forms_tried_on_lines();

}  // namespace hexlore
