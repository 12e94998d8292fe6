/*
 * Finds the terminal's compiled terminfo entry, decodes it and derives the sequences for bold,
 * colours and reset. load_terminal_description settles the type, searches the directories in order
 * and parses the first file found, with a built-in description for some types when no file can be
 * read. Decoding moves strictly forward through the bytes, so the order of the reads is the layout
 * of the format, and one bad section rejects the entire entry. Decoding works on views into the
 * bytes; what is kept is copied into owned strings.
 */
#include "decode/terminal/terminfo.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "decode/terminal/caps.hpp"
#include "description/diagnostics/error.hpp"
#include "description/files/file_bytes.hpp"
#include "description/text/hex_digit.hpp"

namespace hexlore {
namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;

// Both are octal. The magic settles how wide the numbers section is: 2 bytes a number for the
// legacy one, 4 for the other.
constexpr std::uint16_t kLegacyMagic = 0432;
constexpr std::uint16_t kExtendedNumberMagic = 01036;
// As string offsets these two mark a capability without a value; any other negative offset is an
// error.
constexpr std::int32_t kAbsent = -1;
constexpr std::int32_t kCancelled = -2;
// Compiled entries are at most 32 KiB; anything much larger is not one.
constexpr std::size_t kMaxEntryFileSize = 1 << 20;

// Bounds-checked little-endian reading of a compiled entry.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  // Takes all `count` bytes or none, leaving the position alone on failure. The result is a view
  // into the entry. Comparing with what remains, rather than adding to the position, cannot
  // overflow.
  std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
    if (count > remaining()) return std::nullopt;
    const auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

  std::optional<std::int16_t> i16() {
    const auto part = take(2);
    if (!part) return std::nullopt;
    // The cast restores the sign: bytes ff ff make 65535 and then -1, which is kAbsent.
    return static_cast<std::int16_t>((*part)[0] | ((*part)[1] << 8));
  }

  // Sections holding 16-bit values start on an even offset; the filler byte may be missing
  // at the very end of the file, where nothing follows that needs it.
  void align_even() {
    // Evenness is counted from the start of the entry, not of the section.
    if (pos_ % 2 != 0 && remaining() > 0) ++pos_;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Does no bounds check: `index` must be below the count with which the section was taken.
std::int16_t read_i16(std::span<const std::uint8_t> bytes, std::size_t index) {
  return static_cast<std::int16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

std::int32_t read_number(std::span<const std::uint8_t> bytes, std::size_t index, bool wide) {
  // Widening keeps the sign, so an absent -1 stays -1 at both widths.
  if (!wide) return read_i16(bytes, index);
  const std::size_t at = 4 * index;
  // Each byte is widened before its shift, so the top one is not shifted into the sign bit of an
  // int.
  const std::uint32_t value = std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
                              (std::uint32_t{bytes[at + 2]} << 16) |
                              (std::uint32_t{bytes[at + 3]} << 24);
  return static_cast<std::int32_t>(value);
}

// The NUL-terminated text at `offset` of a string table, or nothing when it does not lie
// wholly inside the table.
std::optional<std::string_view> table_text(std::span<const std::uint8_t> table,
                                           std::int32_t offset) {
  // The sign is tested before the cast, which would turn a negative offset into a huge one.
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const auto rest = table.subspan(static_cast<std::size_t>(offset));
  const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
  if (nul == rest.end()) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(rest.data()),
                          static_cast<std::size_t>(nul - rest.begin()));
}

// The offset just past the NUL of `text`, a view into `table`.
std::size_t end_offset(std::span<const std::uint8_t> table, std::string_view text) {
  return static_cast<std::size_t>(text.data() - reinterpret_cast<const char*>(table.data())) +
         text.size() + 1;
}

// Reads N counts of a header; negative ones mark a corrupt entry.
template <std::size_t N>
std::optional<std::array<std::size_t, N>> read_counts(ByteReader& reader) {
  // Each count is at most 32767, so the sums and products made from them later cannot overflow.
  std::array<std::size_t, N> counts{};
  for (auto& count : counts) {
    const auto value = reader.i16();
    if (!value || *value < 0) return std::nullopt;
    count = static_cast<std::size_t>(*value);
  }
  return counts;
}

// Owns copies of the texts, so it outlives the entry's bytes.
struct Capabilities {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, bool>> flags;
  std::vector<std::pair<std::string, std::int32_t>> numbers;
  std::vector<std::pair<std::string, std::string>> strings;
};

// The raw sections of one block of capabilities (the standard or the extended one).
struct Sections {
  std::span<const std::uint8_t> flags;
  std::span<const std::uint8_t> numbers;
  // In the extended block the offsets of the names follow those of the values in this same span.
  std::span<const std::uint8_t> string_offsets;
  std::span<const std::uint8_t> table;
  std::size_t flag_count = 0;
  std::size_t number_count = 0;
  std::size_t string_count = 0;
};

// `extra_offsets` is 0 for the standard block and the number of names for the extended one.
std::optional<Sections> read_sections(ByteReader& reader, bool wide, std::size_t flag_count,
                                      std::size_t number_count, std::size_t string_count,
                                      std::size_t extra_offsets, std::size_t table_size) {
  Sections sections;
  sections.flag_count = flag_count;
  sections.number_count = number_count;
  sections.string_count = string_count;
  const auto flags = reader.take(flag_count);
  if (!flags) return std::nullopt;
  // With the 12 header bytes, a 7-byte name section and 38 flags the position is 57, so one filler
  // byte is skipped before the numbers.
  reader.align_even();
  const auto numbers = reader.take(number_count * (wide ? 4 : 2));
  const auto offsets = reader.take((string_count + extra_offsets) * 2);
  const auto table = reader.take(table_size);
  // The three takes run even if one of them fails; this joint check comes before their results are
  // used.
  if (!numbers || !offsets || !table) return std::nullopt;
  sections.flags = *flags;
  sections.numbers = *numbers;
  sections.string_offsets = *offsets;
  sections.table = *table;
  return sections;
}

// The string values of a block, by index; absent and cancelled ones are nothing. Fails on
// any other negative offset or on an offset outside the table.
std::optional<std::vector<std::optional<std::string_view>>> string_values(
    const Sections& sections) {
  // Two levels of nothing: an empty element is a capability without a value, an empty result is a
  // corrupt block.
  std::vector<std::optional<std::string_view>> values(sections.string_count);
  for (std::size_t i = 0; i < sections.string_count; ++i) {
    const std::int32_t offset = read_i16(sections.string_offsets, i);
    if (offset == kAbsent || offset == kCancelled) continue;
    values[i] = table_text(sections.table, offset);
    if (!values[i]) return std::nullopt;
  }
  return values;
}

void add_flag(Capabilities& caps, std::string_view name, std::uint8_t value) {
  // Other values mean the flag is not set; it is left out, and a later lookup gives false.
  if (value == 1) caps.flags.emplace_back(std::string(name), true);
}

void add_number(Capabilities& caps, std::string_view name, std::int32_t value) {
  // Drops the absent and cancelled markers, so a lookup finds nothing rather than a negative
  // number.
  if (value >= 0) caps.numbers.emplace_back(std::string(name), value);
}

void add_string(Capabilities& caps, std::string_view name,
                const std::optional<std::string_view>& value) {
  if (value) caps.strings.emplace_back(std::string(name), std::string(*value));
}

std::optional<std::vector<std::string>> parse_names(std::span<const std::uint8_t> section) {
  const auto text = table_text(section, 0);
  if (!text) return std::nullopt;
  std::vector<std::string> names;
  std::size_t start = 0;
  // "a|b" gives "a" and "b". At the last name find returns npos, which min turns into the size,
  // and `start` then passes it and ends the loop. The <= lets an empty text still give one empty
  // name.
  while (start <= text->size()) {
    const std::size_t bar = std::min(text->find('|', start), text->size());
    names.emplace_back(text->substr(start, bar - start));
    start = bar + 1;
  }
  return names;
}

// The standard block: values at the positions of the standard capability names. Values
// beyond the known names come from a newer compiler and are skipped.
bool add_standard(Capabilities& caps, const Sections& sections, bool wide) {
  // Checked before anything is added, and for the strings beyond the known names too: a bad offset
  // there also rejects the entry.
  const auto strings = string_values(sections);
  if (!strings) return false;
  // An entry may also hold fewer values than there are names; the remaining capabilities are then
  // simply missing.
  for (std::size_t i = 0; i < std::min(sections.flag_count, kStandardBooleanCount); ++i) {
    add_flag(caps, kStandardBooleanNames[i], sections.flags[i]);
  }
  for (std::size_t i = 0; i < std::min(sections.number_count, kStandardNumberCount); ++i) {
    add_number(caps, kStandardNumberNames[i], read_number(sections.numbers, i, wide));
  }
  for (std::size_t i = 0; i < std::min(sections.string_count, kStandardStringCount); ++i) {
    add_string(caps, kStandardStringNames[i], (*strings)[i]);
  }
  return true;
}

// The extended block: its string table holds the string values and, after the last of
// them, the names of all its capabilities (flags, then numbers, then strings), whose
// offsets count from the start of the names.
bool add_extended(Capabilities& caps, ByteReader& reader, bool wide) {
  // Counts: flags, numbers, strings, items in the table (unused here), table size.
  const auto counts = read_counts<5>(reader);
  if (!counts) return false;
  const auto [flag_count, number_count, string_count, item_count, table_size] = *counts;
  (void)item_count;
  // Each capability of this block brings its own name, unlike the standard ones, which are known
  // by position.
  const std::size_t name_count = flag_count + number_count + string_count;
  const auto sections =
      read_sections(reader, wide, flag_count, number_count, string_count, name_count, table_size);
  if (!sections) return false;
  const auto strings = string_values(*sections);
  if (!strings) return false;

  // The largest end is taken because the values need not be stored in order. "ab" at 0 ends at 3
  // and "c" at 3 ends at 5, so the names start at 5; without string values they start at 0. The
  // end never exceeds the table, as each text has its NUL inside it.
  std::size_t names_start = 0;
  for (const auto& value : *strings) {
    if (value) names_start = std::max(names_start, end_offset(sections->table, *value));
  }
  const auto name_table = sections->table.subspan(names_start);
  // Offsets are two bytes each, so this passes over those of the string values.
  const auto name_offsets = sections->string_offsets.subspan(2 * string_count);
  std::vector<std::string_view> names(name_count);
  for (std::size_t i = 0; i < name_count; ++i) {
    const auto name = table_text(name_table, read_i16(name_offsets, i));
    if (!name) return false;
    names[i] = *name;
  }

  // One list of names serves the three kinds: with 2 flags and 3 numbers, the first string is
  // named by names[5].
  for (std::size_t i = 0; i < flag_count; ++i) add_flag(caps, names[i], sections->flags[i]);
  for (std::size_t i = 0; i < number_count; ++i) {
    add_number(caps, names[flag_count + i], read_number(sections->numbers, i, wide));
  }
  for (std::size_t i = 0; i < string_count; ++i) {
    add_string(caps, names[flag_count + number_count + i], (*strings)[i]);
  }
  return true;
}

std::optional<Capabilities> parse_entry(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  const auto magic = reader.i16();
  if (!magic) return std::nullopt;
  const auto magic_value = static_cast<std::uint16_t>(*magic);
  // Rejects other files before any count is read from them.
  if (magic_value != kLegacyMagic && magic_value != kExtendedNumberMagic) return std::nullopt;
  const bool wide = magic_value == kExtendedNumberMagic;

  const auto counts = read_counts<5>(reader);
  if (!counts) return std::nullopt;
  const auto [name_size, flag_count, number_count, string_count, table_size] = *counts;

  Capabilities caps;
  const auto name_section = reader.take(name_size);
  if (!name_section) return std::nullopt;
  auto names = parse_names(*name_section);
  if (!names) return std::nullopt;
  caps.names = std::move(*names);

  const auto sections =
      read_sections(reader, wide, flag_count, number_count, string_count, 0, table_size);
  if (!sections || !add_standard(caps, *sections, wide)) return std::nullopt;

  // The string table can end on an odd offset, while the extended header starts on an even one.
  // Nothing left after that means there is no extended block; a corrupt one rejects the standard
  // capabilities as well.
  reader.align_even();
  if (reader.remaining() > 0 && !add_extended(caps, reader, wide)) return std::nullopt;
  return caps;
}

}  // namespace

// A file too large to be an entry gives no bytes, which no parse accepts.
Result<std::vector<std::uint8_t>> read_entry_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return fail("cannot read " + path.string() + ": " + error.message());
  // Not a failure, and the difference matters when this is the reader of
  // load_terminal_description: a failed read can fall back to the built-in description, while
  // empty bytes end in a failed parse and give nothing.
  if (size > kMaxEntryFileSize) return std::vector<std::uint8_t>{};
  const silkmap::parsers::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail("cannot read " + path.string());
  Result<silkmap::parsers::FileBytes> bytes = silkmap::parsers::read_all(file.get());
  if (!bytes) return fail("cannot read " + path.string() + ": " + bytes.error().message());
  const std::string_view text = bytes->view();
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

namespace {

// The whole name has to match: "xterm" is in the list, "xterm-256color" is not.
bool has_builtin_description(std::string_view type) {
  static constexpr std::array<std::string_view, 12> kNames = {
      "Eterm", "ansi",    "eterm", "iterm",  "konsole", "linux",
      "mrxvt", "msyscon", "rxvt",  "screen", "tmux",    "xterm"};
  return std::find(kNames.begin(), kNames.end(), type) != kNames.end();
}

// Always two digits: 'x' is 0x78 and gives "78".
std::string hex_byte(unsigned char c) {
  using silkmap::parsers::kLowerHexDigits;
  return {kLowerHexDigits[c >> 4], kLowerHexDigits[c & 0xf]};
}

bool is_entry_file(const std::filesystem::path& path) {
  std::error_code error;
  // With the error code, a missing or unreachable path gives false instead of an exception.
  return std::filesystem::is_regular_file(path, error);
}

// Padding ("$<5>", "$<2.5*/>") asks for a delay that only slow serial terminals need; it is
// dropped rather than written out literally.
std::string without_padding(std::string_view sequence) {
  std::string out;
  out.reserve(sequence.size());
  std::size_t pos = 0;
  while (pos < sequence.size()) {
    if (sequence.compare(pos, 2, "$<") == 0) {
      std::size_t end = pos + 2;
      const std::size_t digits_start = end;
      while (end < sequence.size() &&
             (std::isdigit(static_cast<unsigned char>(sequence[end])) || sequence[end] == '.')) {
        ++end;
      }
      const bool has_digits = end > digits_start;
      while (end < sequence.size() && (sequence[end] == '*' || sequence[end] == '/')) ++end;
      // Only a complete "$<digits>" form is dropped: "a$<5>b" becomes "ab". Otherwise the '$' is
      // copied as text and the scan goes on right after it, so "a$<x>" stays whole.
      if (has_digits && end < sequence.size() && sequence[end] == '>') {
        pos = end + 1;
        continue;
      }
    }
    out += sequence[pos++];
  }
  return out;
}

template <class T>
const T* find_capability(const std::vector<std::pair<std::string, T>>& caps,
                         std::string_view name) {
  // The first match wins, and standard capabilities were added first, so an extended one of the
  // same name does not replace them.
  const auto it =
      std::find_if(caps.begin(), caps.end(), [name](const auto& cap) { return cap.first == name; });
  return it == caps.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<TermInfo> TermInfo::parse(std::span<const std::uint8_t> bytes) {
  auto caps = parse_entry(bytes);
  if (!caps) return std::nullopt;
  TermInfo info;
  info.names_ = std::move(caps->names);
  info.flags_ = std::move(caps->flags);
  info.numbers_ = std::move(caps->numbers);
  info.strings_ = std::move(caps->strings);
  return info;
}

// Eight colours and the common escape sequences, without names or flags. With parameter 1, setaf
// expands to ESC "[31m".
TermInfo TermInfo::builtin() {
  TermInfo info;
  info.numbers_ = {{"colors", 8}};
  info.strings_ = {
      {"bold", "\x1b[1m"},
      {"setaf", "\x1b[3%p1%dm"},
      {"setab", "\x1b[4%p1%dm"},
      {"sgr0", "\x1b[0m"},
  };
  return info;
}

std::optional<std::int32_t> TermInfo::number(std::string_view capname) const {
  const auto* value = find_capability(numbers_, capname);
  return value ? std::optional(*value) : std::nullopt;
}

// The view points into this object and is valid only as long as it lives unchanged.
std::optional<std::string_view> TermInfo::string(std::string_view capname) const {
  const auto* value = find_capability(strings_, capname);
  return value ? std::optional<std::string_view>(*value) : std::nullopt;
}

bool TermInfo::flag(std::string_view capname) const {
  const auto* value = find_capability(flags_, capname);
  return value != nullptr && *value;
}

std::optional<std::string> terminal_type(const TerminfoEnv& env) {
  // A set but empty type also wins here; it then matches no file and no built-in name.
  if (env.term) return env.term;
  if (env.msyscon == "mintty.exe") return std::string("msyscon");
  return std::nullopt;
}

// The order is the order of the search, so earlier directories hide later ones.
std::vector<std::filesystem::path> terminfo_dirs(const TerminfoEnv& env) {
  std::vector<std::filesystem::path> dirs;
  if (env.terminfo) dirs.emplace_back(*env.terminfo);
  if (env.terminfo_dirs) {
    const std::string_view list = *env.terminfo_dirs;
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t colon = std::min(list.find(':', start), list.size());
      const std::string_view entry = list.substr(start, colon - start);
      // An empty item stands for the system directory: "/a::/b" gives /a, /usr/share/terminfo and
      // /b.
      dirs.emplace_back(entry.empty() ? std::string_view("/usr/share/terminfo") : entry);
      start = colon + 1;
    }
    // An explicit list replaces the home and system directories below, rather than adding to them.
    return dirs;
  }
  // An empty home would make the search relative to the current directory, which any
  // checkout or download can fill; it counts as no home at all.
  if (env.home && !env.home->empty()) {
    dirs.emplace_back(std::filesystem::path(*env.home) / ".terminfo");
  }
  for (const char* dir :
       {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/boot/system/data/terminfo"}) {
    dirs.emplace_back(dir);
  }
  return dirs;
}

std::optional<std::filesystem::path> find_terminfo_file(const TerminfoEnv& env,
                                                        std::string_view type) {
  // A type with a slash would name a path outside the database.
  if (type.empty() || type.find('/') != std::string_view::npos) return std::nullopt;
  // A database names its subdirectories by the first character of the type or by that character's
  // hex code: "xterm" is looked for as x/xterm, then as 78/xterm, before the next directory is
  // tried.
  const std::string first(1, type.front());
  const std::string hex = hex_byte(static_cast<unsigned char>(type.front()));
  for (const auto& dir : terminfo_dirs(env)) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) continue;
    for (const auto& subdir : {first, hex}) {
      auto path = dir / subdir / type;
      if (is_entry_file(path)) return path;
    }
  }
  return std::nullopt;
}

std::optional<TermInfo> load_terminal_description(const TerminfoEnv& env,
                                                  EntryFileReader read_entry) {
  const auto type = terminal_type(env);
  if (!type) return std::nullopt;
  if (const auto path = find_terminfo_file(env, *type)) {
    // Once the bytes are read, the parse decides: a corrupt entry gives nothing, even for a type
    // with a built-in description. Only a missing or unreadable file leads on to that.
    if (const auto bytes = read_entry(*path)) return TermInfo::parse(*bytes);
  }
  if (has_builtin_description(*type)) return TermInfo::builtin();
  return std::nullopt;
}

CellSequences cell_sequences(const TermInfo& description) {
  CellSequences sequences;
  sequences.bold = without_padding(description.string("bold").value_or(""));

  // Without both colour capabilities the count is 0, and every colour below is skipped.
  const auto setaf = description.string("setaf");
  const std::int32_t colours =
      setaf && description.string("setab") ? description.number("colors").value_or(0) : 0;
  for (std::int32_t n = 0; n < static_cast<std::int32_t>(sequences.foreground.size()); ++n) {
    std::int32_t colour = n;
    // On a terminal with 8 colours the bright ones fall back to the normal ones: 9 becomes 1. With
    // 16 or more, 9 stays 9.
    if (colour >= 8 && colour >= colours) colour -= 8;
    // Leaves the sequence empty. It also guards the use of `setaf` below, since a count above 0
    // means it is present.
    if (colour >= colours) continue;
    sequences.foreground[static_cast<std::size_t>(n)] =
        without_padding(expand(*setaf, std::span(&colour, 1)));
  }

  // The first of these that the description has is used, in this order. Expanded without
  // parameters they see only zeros, which for "sgr" means no attribute is switched on.
  for (std::string_view name : {"sgr0", "sgr", "op"}) {
    if (const auto reset = description.string(name)) {
      sequences.reset = without_padding(expand(*reset));
      break;
    }
  }
  return sequences;
}

}  // namespace hexlore
