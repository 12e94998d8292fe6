#include "decode/input/dump.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "decode/input/counted.hpp"
#include "decode/input/dump_lines.hpp"
#include "decode/text/number_text.hpp"
#include "decode/word/register_word.hpp"
#include "description/diagnostics/log.hpp"
#include "description/text/line_cutter.hpp"
#include "description/text/trim.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::is_unicode_blank;
using silkmap::parsers::Unexpected;

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

std::string hex(Word number) {
  return std::string(NumberText::padded_hex(number).view());
}

// An error about the dump as a whole, with its name in front.
Unexpected<Error> dump_failure(std::string_view name, std::string_view message) {
  return fail(std::string(name) + ": " + std::string(message));
}

// The form of the first line that fits one; with misfits ignored, lines before it that fit
// none are passed over (the reading counts them). A text of blank lines is a dump of no
// values.
Result<DumpForm> form_of_first_line(std::string_view text, const DumpOptions& options,
                                    std::string_view name) {
  silkmap::parsers::LineCutter lines(text);
  std::uint64_t number = 0;
  bool any = false;
  for (std::optional<std::string_view> line = lines.next(); line; line = lines.next(), ++number) {
    if (is_unicode_blank(*line)) continue;
    if (const std::optional<DumpForm> form = line_form(*line)) return *form;
    if (!options.ignore_misfits) {
      return line_failure(name, number, *line,
                          "it fits none of the forms " + forms_tried_on_lines());
    }
    any = true;
  }
  if (!any) return dump_failure(name, "The dump holds no values");
  return dump_failure(name, "No line of it fits any of the forms " + forms_tried_on_lines());
}

// The form the dump is read in, and what its text could not tell.
Result<DumpForm> choose_form(std::string_view text, const DumpOptions& options,
                             std::string_view name, std::vector<std::string>& notes) {
  if (options.form) return *options.form;
  Result<DumpForm> form = form_of_first_line(text, options, name);
  if (!form) return form;
  bool unsure = false;
  const DumpForm chosen = form_of_text(*form, text, unsure);
  if (unsure) {
    notes.emplace_back(
        "xxd groups read in memory order; give --input xxd-e for a dump made "
        "with xxd -e");
  }
  return chosen;
}

// The base the dump's addresses are moved by: that of the options for a form that holds
// offsets; a form of a debugger's addresses refuses it, or leaves it unused.
Result<Word> base_of(const DumpFormEntry& form, const DumpOptions& options, std::string_view name,
                     bool& based) {
  based = false;
  if (options.base && form.takes_base) {
    based = true;
    return *options.base;
  }
  if (options.base && !options.base_if_taken) {
    return dump_failure(
        name, std::string(options.base_option) + " moves the offsets of a file, and the " +
                  std::string(form.name) + " form shows the addresses the debugger read");
  }
  if (form.form == DumpForm::Binary) {
    return dump_failure(name, "A binary dump needs --base, the address of its first byte");
  }
  return Word{0};
}

// The bytes of the dump into the sink, and what the reading passed over.
Result<void> read_text(std::string_view text, const DumpFormEntry& form, DumpSink& sink,
                       const DumpOptions& options, std::string_view name, LineCounts& counts) {
  if (form.form == DumpForm::Binary) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Result<void> put = sink.bytes(0, std::span<const std::uint8_t>(bytes, text.size())); !put) {
      return fail("Reading " + std::string(name) + " failed: " + put.error().message());
    }
    return {};
  }
  const std::unique_ptr<FormReader> reader = form.reader();
  return read_lines(text, *reader, sink, options.ignore_misfits, name, counts);
}

// A conflict is found when the memory is built, after the last line: the text is read again,
// keeping nothing, up to the line that gave the conflicting byte, so that the error names
// it as any other bad line is named.
Unexpected<Error> conflict_failure(std::string_view text, const DumpFormEntry& form,
                                   const DumpOptions& options, Word base, std::string_view name,
                                   const Conflict& conflict) {
  MemoryBuilder locating = MemoryBuilder::locating(conflict);
  std::vector<AddrVal> pairs;
  DumpSink sink(locating, pairs, base, options.endian);
  LineCounts counts;
  if (Result<void> again = read_text(text, form, sink, options, name, counts); !again) {
    return Unexpected(std::move(again).error());
  }
  return dump_failure(name, conflict.error().message());
}

void note_passed_over(const LineCounts& counts, std::string_view form,
                      std::vector<std::string>& notes) {
  if (counts.misfits > 0) {
    notes.push_back("Passed over " + counted(counts.misfits, "line", "lines") + " of the dump " +
                    (counts.misfits == 1 ? "that does" : "that do") + " not fit the " +
                    std::string(form) + " form");
  }
  if (counts.no_memory > 0) {
    notes.push_back("Passed over " + counted(counts.no_memory, "line", "lines") + " of the dump " +
                    (counts.no_memory == 1 ? "that holds no memory (-d names it)"
                                           : "that hold no memory (-d names them)"));
  }
}

// Every address a register of the description lies at, in order.
std::vector<Word> register_addresses(std::span<const Peripheral> peripherals) {
  std::vector<Word> addresses;
  for (const Peripheral& peripheral : peripherals) {
    for (const Register& reg : peripheral.registers) addresses.push_back(reg.addr);
  }
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  return addresses;
}

// The most bytes a register of the description takes.
std::uint64_t widest_register(std::span<const Peripheral> peripherals) {
  std::uint64_t widest = 1;
  for (const Peripheral& peripheral : peripherals) {
    for (const Register& reg : peripheral.registers) {
      widest = std::max<std::uint64_t>(widest, register_byte_size(reg.width));
    }
  }
  return widest;
}

void log_passed_over(Word from, Word to) {
  log::trace("Bytes {} to {} lie in no register", hex(from), hex(to));
}

// What the values of a dump are looked up with, once for all its stretches.
struct ValueLookup {
  const std::vector<Word>& addresses;
  const AddressIndex& index;
  std::uint64_t widest;
  const Memory& memory;
  Endian endian;
};

// The register the lookup gives at `address`, which lies only partly in the dump.
void note_partly(const ValueLookup& lookup, Word address, std::vector<Word>& partly) {
  log::trace("{} at {} lies only partly in the dump", lookup.index.register_at(address)->name,
             hex(address));
  partly.push_back(address);
}

// The registers that start before the stretch and reach into it.
void registers_reaching_into(const Memory::Stretch& stretch, const ValueLookup& lookup,
                             std::vector<Word>& partly) {
  if (stretch.first == 0) return;
  const Word from = stretch.first > lookup.widest - 1 ? stretch.first - (lookup.widest - 1) : 0;
  for (auto at = std::lower_bound(lookup.addresses.begin(), lookup.addresses.end(), from);
       at != lookup.addresses.end() && *at < stretch.first; ++at) {
    const Register* reg = lookup.index.register_at(*at);
    if (reg == nullptr) continue;
    const std::uint64_t count = register_byte_size(reg->width);
    if (count - 1 >= stretch.first - *at) note_partly(lookup, *at, partly);
  }
}

// The registers wholly in one stretch of the memory, appended to `values`; those that start in
// it but do not end in it, to `partly`.
void stretch_values(const Memory::Stretch& stretch, const ValueLookup& lookup,
                    std::vector<AddrVal>& values, std::vector<Word>& partly) {
  registers_reaching_into(stretch, lookup, partly);
  Word covered = stretch.first;  // the first byte not yet in a decoded register
  bool all_covered = false;      // a register reached the top of the address space
  for (auto at = std::lower_bound(lookup.addresses.begin(), lookup.addresses.end(), stretch.first);
       at != lookup.addresses.end() && *at <= stretch.last; ++at) {
    const Register* reg = lookup.index.register_at(*at);
    if (reg == nullptr) continue;
    const std::uint64_t count = register_byte_size(reg->width);
    const std::optional<Word> value = lookup.memory.word_at(*at, count, lookup.endian);
    if (!value) {
      note_partly(lookup, *at, partly);
      continue;
    }
    if (!all_covered && *at > covered) log_passed_over(covered, *at - 1);
    values.push_back(AddrVal{*at, *value});
    const Word end = *at + (count - 1);
    if (all_covered || end < covered) continue;
    all_covered = end == ~Word{0};
    covered = end + 1;
  }
  if (!all_covered && covered <= stretch.last) log_passed_over(covered, stretch.last);
}

// "Passed over 2 registers only partly in the dump: UART0.DR, UART0.FR", the first few named.
std::string partly_note(const ValueLookup& lookup, std::vector<Word> partly) {
  constexpr std::size_t kNamed = 8;
  std::sort(partly.begin(), partly.end());
  partly.erase(std::unique(partly.begin(), partly.end()), partly.end());
  std::string note = "Passed over " + counted(partly.size(), "register", "registers") +
                     " only partly in the dump: ";
  for (std::size_t i = 0; i < partly.size() && i < kNamed; ++i) {
    const Result<Located> found = lookup.index.find(partly[i]);
    if (i > 0) note += ", ";
    note.append(found->peripheral->name).append(".").append(found->reg->name);
  }
  if (partly.size() > kNamed) note += " and " + std::to_string(partly.size() - kNamed) + " more";
  return note;
}

Unexpected<Error> nothing_lies_between(std::string_view name, Word low, Word high) {
  return dump_failure(name, "No register lies in the dump (" + hex(low) + " to " + hex(high) + ")");
}

Result<DumpValues> pair_values(std::vector<AddrVal> pairs, const AddressIndex& index,
                               std::string_view name) {
  if (pairs.empty()) return dump_failure(name, "The dump holds no values");
  // Of two lines for one address the later wins: a stable sort keeps them in file order.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const AddrVal& a, const AddrVal& b) { return a.address < b.address; });
  DumpValues found;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i + 1 < pairs.size() && pairs[i + 1].address == pairs[i].address) continue;
    if (index.register_at(pairs[i].address) == nullptr) {
      log::trace("No register lies at {}", hex(pairs[i].address));
      continue;
    }
    found.values.push_back(pairs[i]);
  }
  if (found.values.empty()) {
    return nothing_lies_between(name, pairs.front().address, pairs.back().address);
  }
  return found;
}

}  // namespace

Result<Dump> read_dump(std::string_view text, const DumpOptions& options, std::string_view name) {
  Dump dump;
  const bool binary = options.form ? *options.form == DumpForm::Binary : is_binary_dump(text);
  if (!binary && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Result<DumpForm> form =
      binary ? Result<DumpForm>(DumpForm::Binary) : choose_form(text, options, name, dump.notes);
  if (!form) return pass_on(std::move(form));
  dump.form = *form;
  const DumpFormEntry& entry = dump_form_entry(dump.form);
  Result<Word> base = base_of(entry, options, name, dump.based);
  if (!base) return pass_on(std::move(base));

  MemoryBuilder memory;
  // Every text form takes two or more characters a byte.
  memory.expect(binary ? text.size() : text.size() / 2);
  DumpSink sink(memory, dump.pairs, *base, options.endian);
  LineCounts counts;
  Result<void> read = read_text(text, entry, sink, options, name, counts);
  std::variant<Memory, Conflict> built = memory.build();
  // A conflict among the lines before a bad one came first in the file: it is the error.
  if (const Conflict* conflict = std::get_if<Conflict>(&built)) {
    return conflict_failure(text, entry, options, *base, name, *conflict);
  }
  if (!read) return pass_on(std::move(read));
  dump.memory = std::move(std::get<Memory>(built));
  note_passed_over(counts, entry.name, dump.notes);
  return dump;
}

Result<DumpValues> register_values(const Dump& dump, std::span<const Peripheral> peripherals,
                                   Endian endian, std::string_view name) {
  const AddressIndex index(peripherals);
  if (dump_form_entry(dump.form).holds_values) return pair_values(dump.pairs, index, name);
  const Memory& memory = dump.memory;
  if (memory.empty()) return dump_failure(name, "The dump holds no bytes");
  const std::vector<Word> addresses = register_addresses(peripherals);
  const ValueLookup lookup{addresses, index, widest_register(peripherals), memory, endian};
  DumpValues found;
  std::vector<Word> partly;
  std::optional<Memory::Stretch> stretch = memory.stretch_from(0);
  const Word low = stretch->first;
  Word high = low;
  while (stretch) {
    high = stretch->last;
    stretch_values(*stretch, lookup, found.values, partly);
    stretch = stretch->last == ~Word{0} ? std::nullopt : memory.stretch_from(stretch->last + 1);
  }
  if (found.values.empty()) return nothing_lies_between(name, low, high);
  if (!partly.empty()) found.notes.push_back(partly_note(lookup, std::move(partly)));
  log::debug("{} registers lie in the dump", found.values.size());
  return found;
}

}  // namespace hexlore
