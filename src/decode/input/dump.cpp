#include "decode/input/dump.hpp"

#include <algorithm>
#include <string>

#include "decode/text/number_text.hpp"
#include "decode/word/register_word.hpp"
#include "description/diagnostics/log.hpp"
#include "description/text/line_cutter.hpp"
#include "description/text/trim.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;

std::string hex(Word number) {
  return std::string(NumberText::padded_hex(number).view());
}

Unexpected<Error> line_failure(std::string_view name, std::uint64_t number, std::string_view line,
                               const Error& reason) {
  return fail("Reading " + std::string(name) + " failed on line " + std::to_string(number) + ": '" +
              std::string(line) + "': " + reason.message());
}

using silkmap::parsers::is_unicode_blank;

// The first line that is not blank; empty when there is none.
std::string_view first_line(std::string_view text) {
  silkmap::parsers::LineCutter lines(text);
  while (const std::optional<std::string_view> line = lines.next()) {
    if (!is_unicode_blank(*line)) return *line;
  }
  return {};
}

Result<void> read_lines(std::string_view text, FormReader& reader, DumpSink& sink,
                        std::string_view name) {
  silkmap::parsers::LineCutter lines(text);
  std::uint64_t number = 0;
  for (std::optional<std::string_view> line = lines.next(); line; line = lines.next(), ++number) {
    if (is_unicode_blank(*line)) continue;
    if (const LineResult read = reader.read(*line, sink); !read) {
      return line_failure(name, number, *line, read.error());
    }
  }
  if (Result<void> finished = reader.finish(sink); !finished) {
    return fail("Reading " + std::string(name) +
                " failed at its end: " + finished.error().message());
  }
  return {};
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

void log_passed_over(Word from, Word to) {
  log::trace("Bytes {} to {} lie in no register", hex(from), hex(to));
}

// The registers wholly in one range of the memory, appended to `values`.
void range_values(const Memory::Range& range, const std::vector<Word>& addresses,
                  const AddressIndex& index, const Memory& memory, Endian endian,
                  std::vector<AddrVal>& values) {
  Word covered = range.start;  // the first byte not yet in a decoded register
  bool all_covered = false;    // a register reached the top of the address space
  for (auto at = std::lower_bound(addresses.begin(), addresses.end(), range.start);
       at != addresses.end() && *at <= range.last(); ++at) {
    const Register* reg = index.register_at(*at);
    if (reg == nullptr) continue;
    const std::size_t count = register_byte_size(reg->width);
    const std::optional<std::span<const std::uint8_t>> bytes = memory.bytes_at(*at, count);
    if (!bytes) {
      log::trace("{} at {} lies only partly in the dump", reg->name, hex(*at));
      continue;
    }
    if (!all_covered && *at > covered) log_passed_over(covered, *at - 1);
    values.push_back(AddrVal{*at, unpack_word(*bytes, endian)});
    const Word end = *at + (count - 1);
    if (all_covered || end < covered) continue;
    all_covered = end == ~Word{0};
    covered = end + 1;
  }
  if (!all_covered && covered <= range.last()) log_passed_over(covered, range.last());
}

Unexpected<Error> nothing_lies_between(Word low, Word high) {
  return fail("No register lies in the dump (" + hex(low) + " to " + hex(high) + ")");
}

Result<std::vector<AddrVal>> pair_values(std::vector<AddrVal> pairs, const AddressIndex& index) {
  if (pairs.empty()) return fail("The dump holds no values");
  // Of two lines for one address the later wins: a stable sort keeps them in file order.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const AddrVal& a, const AddrVal& b) { return a.address < b.address; });
  std::vector<AddrVal> values;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i + 1 < pairs.size() && pairs[i + 1].address == pairs[i].address) continue;
    if (index.register_at(pairs[i].address) == nullptr) {
      log::trace("No register lies at {}", hex(pairs[i].address));
      continue;
    }
    values.push_back(pairs[i]);
  }
  if (values.empty()) return nothing_lies_between(pairs.front().address, pairs.back().address);
  return values;
}

}  // namespace

Result<Dump> read_dump(std::string_view text, const DumpOptions& options, std::string_view name) {
  Dump dump;
  dump.form = options.form
                  ? *options.form
                  : detect_dump_form(first_line(text), text.find('\0') != std::string_view::npos);
  if (dump.form == DumpForm::Binary && !options.base) {
    return fail("A binary dump needs --base, the address of its first byte");
  }
  MemoryBuilder memory;
  // Every text form takes two or more characters a byte.
  memory.expect(dump.form == DumpForm::Binary ? text.size() : text.size() / 2);
  DumpSink sink(memory, dump.pairs, options.base.value_or(0), options.endian);
  if (dump.form == DumpForm::Binary) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Result<void> put = sink.bytes(0, std::span<const std::uint8_t>(bytes, text.size())); !put) {
      return fail("Reading " + std::string(name) + " failed: " + put.error().message());
    }
  } else {
    const std::unique_ptr<FormReader> reader = dump_form_entry(dump.form).reader();
    if (Result<void> read = read_lines(text, *reader, sink, name); !read) {
      return pass_on(std::move(read));
    }
  }
  dump.memory = memory.build();
  return dump;
}

Result<std::vector<AddrVal>> register_values(const Dump& dump,
                                             std::span<const Peripheral> peripherals,
                                             Endian endian) {
  const AddressIndex index(peripherals);
  if (dump.form == DumpForm::Pairs) return pair_values(dump.pairs, index);
  const std::span<const Memory::Range> ranges = dump.memory.ranges();
  if (ranges.empty()) return fail("The dump holds no bytes");
  const std::vector<Word> addresses = register_addresses(peripherals);
  std::vector<AddrVal> values;
  for (const Memory::Range& range : ranges) {
    range_values(range, addresses, index, dump.memory, endian, values);
  }
  if (values.empty()) return nothing_lies_between(ranges.front().start, ranges.back().last());
  log::debug("{} registers lie in the dump", values.size());
  return values;
}

}  // namespace hexlore
