// The forms a dump can be written in, by name, and the one table that says in which order
// they are tried on the first line of a dump whose form is not given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "decode/input/dump_form.hpp"

namespace hexlore {

enum class DumpForm : std::uint8_t { Pairs, Openocd, Gdb, Jlink, Xxd, Hexdump, Ihex, Srec, Binary };

struct DumpFormEntry {
  DumpForm form;
  std::string_view name;                    // as --input takes it
  std::unique_ptr<FormReader> (*reader)();  // nullptr for binary, which has no lines
};

// Every form in the order of detection: the forms of lines first, binary next (a file that
// none of them fits and that holds a NUL byte), pairs last.
std::span<const DumpFormEntry> dump_forms();

const DumpFormEntry& dump_form_entry(DumpForm form);

// The form of a dump whose first line that is not blank is `line`: the first form in the
// table that the line fits, binary when `holds_nul` says that the dump holds a NUL byte
// (which no line of text has), and pairs when no other form fits.
DumpForm detect_dump_form(std::string_view line, bool holds_nul);

}  // namespace hexlore
