/*
 * Checks the way from environment variables to the escape sequences for bold, reset and colours.
 * terminal_type() settles the name, terminfo_dirs() and find_terminfo_file() look for its compiled
 * entry, TermInfo::parse() reads the bytes, load_terminal_description() joins these steps with a
 * built-in description to fall back on, and cell_sequences() makes the final strings. The
 * environment is passed in as a TerminfoEnv, so the process's own variables stay as they are.
 * Entries come from the test database, from temporary directories filled by a test, or from the
 * system where it has xterm-256color.
 */
#include "decode/terminal/terminfo.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace hexlore {
namespace {

namespace fs = std::filesystem;

// Compiled from the sources in tests/data/terminfo/src by its regenerate.sh.
const fs::path kTestDb = fs::path(HEXLORE_TEST_DATA) / "terminfo" / "db";

// Stream buffer iterators take the bytes as they are, whitespace included. A file that cannot be
// opened gives an empty vector, which TermInfo::parse() rejects, so a missing test entry shows up
// as a failed parse.
std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> test_entry(const std::string& name) {
  // The database keeps an entry under the first character of its name: hexlore-wide is at
  // h/hexlore-wide.
  return read_bytes(kTestDb / name.substr(0, 1) / name);
}

// The system's compiled xterm-256color, wherever this machine keeps it.
std::optional<fs::path> system_xterm_256color() {
  for (const char* dir : {"/lib/terminfo", "/usr/share/terminfo", "/etc/terminfo"}) {
    const fs::path path = fs::path(dir) / "x" / "xterm-256color";
    if (fs::is_regular_file(path)) return path;
  }
  return std::nullopt;
}

// Owns a fresh directory for one test and deletes it with all it holds when the test leaves its
// scope, also when an ASSERT returns early.
class TempDir {
 public:
  TempDir() {
    // mkdtemp() writes the final name over the X characters, so the pattern has to be a string
    // that can be changed.
    std::string pattern = (fs::temp_directory_path() / "terminfo_test.XXXXXX").string();
    // The pointer returned leads into pattern, so the name is copied into path_ before pattern
    // goes away.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code error;
    // The overload with an error code reports a failed removal there; the other one would throw
    // out of a destructor and end the program.
    fs::remove_all(path_, error);
  }
  // With a copy there would be two owners, and the first to go would delete the directory under
  // the other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }

  // Writes `bytes` to DIR/sub/name and gives its path.
  fs::path put(const std::string& sub, const std::string& name,
               const std::vector<std::uint8_t>& bytes) const {
    // Makes missing parents too, as ".terminfo/h" needs, and accepts a directory that is already
    // there.
    fs::create_directories(path_ / sub);
    const fs::path file = path_ / sub / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream is closed as the function returns, so the bytes are in the file before the caller
    // looks for it.
    return file;
  }

 private:
  fs::path path_;
};

// An environment that reaches only `dir`: with TERMINFO_DIRS set, neither HOME nor the
// system directories are searched.
TerminfoEnv env_searching(const fs::path& dir, std::optional<std::string> term) {
  TerminfoEnv env;
  env.term = std::move(term);
  // The variable holds a list separated by colons, here with one entry.
  env.terminfo_dirs = dir.string();
  env.home = "/nonexistent-home";
  return env;
}

// ---- the terminal type and the search -------------------------------------------------

TEST(TerminalType, TermElseMsysconElseNothing) {
  // The fields are optional because unset and empty differ: an empty TERM is still the answer,
  // while an unset one lets MSYSCON decide.
  struct Case {
    std::optional<std::string> term;
    std::optional<std::string> msyscon;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", std::nullopt, "xterm-256color"},
      {"screen", "mintty.exe", "screen"},  // TERM wins
      {"", std::nullopt, ""},              // set but empty is still set
      {std::nullopt, "mintty.exe", "msyscon"},
      {std::nullopt, "mintty", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    TerminfoEnv env;
    env.term = c.term;
    env.msyscon = c.msyscon;
    EXPECT_EQ(terminal_type(env), c.expected)
        << "TERM=" << c.term.value_or("<unset>") << " MSYSCON=" << c.msyscon.value_or("<unset>");
  }
}

// TERMINFO goes first whenever it is set. After it comes either the TERMINFO_DIRS list or, without
// one, .terminfo under HOME followed by the system directories.
TEST(TerminfoDirs, SearchOrder) {
  struct Case {
    const char* what;
    TerminfoEnv env;
    std::vector<fs::path> expected;
  };
  const std::vector<fs::path> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                        "/boot/system/data/terminfo"};
  // Appends the system directories to those given; front is a copy, so it can be extended in
  // place.
  auto with_home = [&](std::vector<fs::path> front) {
    front.insert(front.end(), system.begin(), system.end());
    return front;
  };
  // Takes the values in the order TERMINFO, TERMINFO_DIRS, HOME, which is how to read the rows of
  // the table.
  auto env = [](std::optional<std::string> terminfo, std::optional<std::string> dirs,
                std::optional<std::string> home) {
    TerminfoEnv e;
    e.terminfo = std::move(terminfo);
    e.terminfo_dirs = std::move(dirs);
    e.home = std::move(home);
    return e;
  };
  const auto none = std::nullopt;
  // "/a::/b:" splits into "/a", an empty entry, "/b" and another empty entry. Both empty ones
  // become /usr/share/terminfo, which is why it is expected twice.
  const std::vector<Case> cases = {
      {"nothing set", env(none, none, none), system},
      {"HOME", env(none, none, "/home/ada"), with_home({"/home/ada/.terminfo"})},
      {"TERMINFO first", env("/opt/ti", none, "/home/ada"),
       with_home({"/opt/ti", "/home/ada/.terminfo"})},
      {"TERMINFO_DIRS replaces HOME and the system list; empty entries are the default",
       env("/opt/ti", "/a::/b:", "/home/ada"),
       {"/opt/ti", "/a", "/usr/share/terminfo", "/b", "/usr/share/terminfo"}},
      {"TERMINFO_DIRS set but empty", env(none, "", none), {"/usr/share/terminfo"}},
      {"HOME set but empty counts as unset", env(none, none, ""), system},
  };
  for (const auto& c : cases) EXPECT_EQ(terminfo_dirs(c.env), c.expected) << c.what;
}

// An entry may lie under the first character of its name or under that character's code in
// hexadecimal: xterm under x or 78, Eterm under E or 45.
TEST(FindTerminfoFile, FirstCharacterThenHexSubdirectoryInEachDirectory) {
  const TempDir empty, hex_only, both, upper;
  const auto entry = test_entry("hexlore-legacy");
  const fs::path hex_file = hex_only.put("78", "xterm", entry);
  const fs::path char_file = both.put("x", "xterm", entry);
  // With the entry in both places, the search has to choose, which shows that the character comes
  // before the code.
  both.put("78", "xterm", entry);
  const fs::path upper_file = upper.put("45", "Eterm", entry);
  fs::create_directories(empty.path() / "x" / "xterm");  // a directory is not an entry

  TerminfoEnv env;
  // The missing directory and the one without an entry come first, to show that the search goes on
  // past them.
  env.terminfo_dirs = "/nonexistent-dir:" + empty.path().string() + ":" + hex_only.path().string() +
                      ":" + both.path().string() + ":" + upper.path().string();
  // hex_only stands before both in the list, so its file under 78 wins over the later one under x:
  // the order of directories counts more than the form of the subdirectory.
  EXPECT_EQ(find_terminfo_file(env, "xterm"), hex_file) << "the first directory holding it";
  EXPECT_EQ(find_terminfo_file(env, "Eterm"), upper_file) << "hex code of 'E' is 45";
  EXPECT_EQ(find_terminfo_file(env, "vt100"), std::nullopt);

  env.terminfo_dirs = both.path().string();
  EXPECT_EQ(find_terminfo_file(env, "xterm"), char_file) << "first character before hex";

  // TERMINFO_DIRS still names both, which also holds xterm, so the result shows which variable is
  // asked first.
  env.terminfo = hex_only.path().string();
  EXPECT_EQ(find_terminfo_file(env, "xterm"), hex_file) << "TERMINFO before TERMINFO_DIRS";

  // An empty name or one with a slash finds nothing, even though xterm itself is in both
  // directories searched here.
  for (const char* odd : {"", "x/../xterm", "/xterm"}) {
    EXPECT_EQ(find_terminfo_file(env, odd), std::nullopt) << '"' << odd << '"';
  }
}

// ---- parsing --------------------------------------------------------------------------

struct CapCase {
  // One expected capability. The kind decides which of number and text is compared; the other is
  // left at 0 or empty and not read.
  const char* name;
  enum Kind { Flag, Number, String, Missing } kind;
  std::int32_t number;
  std::string text;
};

CapCase flag(const char* name) {
  return {name, CapCase::Flag, 0, {}};
}
CapCase num(const char* name, std::int32_t value) {
  return {name, CapCase::Number, value, {}};
}
CapCase str(const char* name, std::string value) {
  return {name, CapCase::String, 0, std::move(value)};
}
CapCase missing(const char* name) {
  return {name, CapCase::Missing, 0, {}};
}

// Looks up each name by the kind expected. number() and string() give an optional, so comparing it
// with a plain value fails for an absent capability as well as for a wrong one.
void expect_caps(const TermInfo& info, const std::vector<CapCase>& cases, const char* entry) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(entry) + " " + c.name);
    switch (c.kind) {
      case CapCase::Flag:
        EXPECT_TRUE(info.flag(c.name));
        break;
      case CapCase::Number:
        EXPECT_EQ(info.number(c.name), c.number);
        break;
      case CapCase::String:
        EXPECT_EQ(info.string(c.name), c.text);
        break;
      case CapCase::Missing:
        // A missing name must be unknown as a flag, as a number and as a string, since each kind
        // has its own lookup.
        EXPECT_FALSE(info.flag(c.name));
        EXPECT_EQ(info.number(c.name), std::nullopt);
        EXPECT_EQ(info.string(c.name), std::nullopt);
        break;
    }
  }
}

// The entry is the machine's own, so its values depend on the installed terminfo database. pairs
// is 65536, more than the 32767 a signed 16-bit number can hold, so an entry with 4-byte numbers
// is expected.
TEST(TermInfoParse, SystemXterm256color) {
  const auto path = system_xterm_256color();
  if (!path) GTEST_SKIP() << "no compiled xterm-256color on this machine";
  const auto info = TermInfo::parse(read_bytes(*path));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->names(), (std::vector<std::string>{"xterm-256color", "xterm with 256 colors"}));
  // Values as `infocmp -1 -x xterm-256color` shows them.
  expect_caps(*info,
              {
                  flag("am"),
                  flag("xenl"),
                  flag("bce"),
                  flag("OTbs"),  // last of the standard booleans
                  flag("AX"),    // extended
                  flag("XT"),
                  missing("bw"),
                  num("colors", 256),
                  num("pairs", 0x10000),
                  num("cols", 80),
                  num("lines", 24),
                  num("it", 8),
                  str("bold", "\x1b[1m"),
                  str("sgr0", "\x1b(B\x1b[m"),
                  str("op", "\x1b[39;49m"),
                  str("cup", "\x1b[%i%p1%d;%p2%dH"),
                  str("setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"),
                  str("smcup", "\x1b[?1049h\x1b[22;0;0t"),
                  str("kf1", "\x1bOP"),
                  str("Ms", "\x1b]52;%p1%s;%p2%s\a"),
                  str("kDC", "\x1b[3;2~"),
                  str("XM", "\x1b[?1006;1000%?%p1%{1}%=%th%el%;"),
                  missing("hexlore"),
              },
              "xterm-256color");
}

// The legacy entry stores its numbers in two bytes, the wide one in four. Both also carry extended
// capabilities, whose names are in the file itself, unlike the standard ones, which are known by
// position.
TEST(TermInfoParse, TestEntriesInBothNumberFormats) {
  const auto legacy = TermInfo::parse(test_entry("hexlore-legacy"));
  ASSERT_TRUE(legacy.has_value());
  EXPECT_EQ(legacy->names(),
            (std::vector<std::string>{"hexlore-legacy", "tiny legacy test terminal"}));
  expect_caps(*legacy,
              {
                  flag("am"),
                  flag("xenl"),
                  missing("bw"),
                  num("colors", 8),
                  num("cols", 80),
                  missing("lines"),
                  str("bold", "\x1b[1m"),
                  str("cup", "\x1b[%i%p1%d;%p2%dH"),
                  str("sgr0", "\x1b[0m"),
                  flag("XB"),
                  num("XN", 5),
                  str("XS", "hello"),
                  str("Zt", "\x1b]2;%p1%s\a"),  // after a cancelled one
                  missing("XF"),                // cancelled
                  missing("XO"),
                  missing("XC"),
                  missing("Ya"),
              },
              "hexlore-legacy");

  // colors at 16777216 and the extended XN at 70000 do not fit in 16 bits, so both the standard
  // and the extended block must be read with 4-byte numbers.
  const auto wide = TermInfo::parse(test_entry("hexlore-wide"));
  ASSERT_TRUE(wide.has_value());
  expect_caps(*wide,
              {
                  num("colors", 0x1000000),
                  num("pairs", 0x10000),
                  str("bold", "\x1b[1m"),
                  str("op", "\x1b[39;49m"),
                  missing("sgr0"),
                  flag("RGB"),
                  num("XN", 70000),
                  str("XS", "wide"),
              },
              "hexlore-wide");
}

// Where the sections of a compiled entry lie, read from its header the plain way.
struct Layout {
  // The header is six 16-bit values, 12 bytes, and the names follow it directly.
  std::size_t names = 12;
  std::size_t numbers = 0;
  std::size_t string_offsets = 0;
  std::size_t table = 0;
  std::size_t table_size = 0;
  std::size_t standard_end = 0;
  std::size_t extended = 0;  // the extended header, after the filler byte
};

// Reads a signed little-endian value: the cast turns 0xffff into -1, which marks an absent string.
// The caller must make sure that two bytes are left at this position.
int le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The counterpart of le16(); a negative value is stored in two's complement, so -3 becomes the
// bytes fd ff.
void put_le16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xff);
  bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

// Adds up the sizes given in the header. It checks nothing, so it is meant for whole, valid
// entries.
Layout layout_of(const std::vector<std::uint8_t>& bytes) {
  Layout layout;
  // The magic 01036, in octal, marks four-byte numbers. The width matters for the numbers alone;
  // string offsets take two bytes in both formats.
  const std::size_t width = le16(bytes, 0) == 01036 ? 4 : 2;
  layout.numbers = 12 + static_cast<std::size_t>(le16(bytes, 2) + le16(bytes, 4));
  // Numbers start at an even position: if names and flags end at 63, one filler byte moves them to
  // 64.
  layout.numbers += layout.numbers % 2;
  layout.string_offsets = layout.numbers + width * static_cast<std::size_t>(le16(bytes, 6));
  layout.table = layout.string_offsets + 2 * static_cast<std::size_t>(le16(bytes, 8));
  layout.table_size = static_cast<std::size_t>(le16(bytes, 10));
  layout.standard_end = layout.table + layout.table_size;
  layout.extended = layout.standard_end + layout.standard_end % 2;
  return layout;
}

// Cuts the entries at each possible length, from nothing up to one byte short, so a read past the
// end in any section has a length that provokes it.
TEST(TermInfoParse, EveryTruncationIsRejected) {
  std::vector<std::vector<std::uint8_t>> entries = {test_entry("hexlore-legacy"),
                                                    test_entry("hexlore-wide")};
  if (const auto path = system_xterm_256color()) entries.push_back(read_bytes(*path));
  for (const auto& entry : entries) {
    // The whole entry must parse, or the rejections below would prove nothing.
    ASSERT_TRUE(TermInfo::parse(entry).has_value());
    const Layout layout = layout_of(entry);
    ASSERT_LT(layout.extended, entry.size()) << "every entry here has extended capabilities";
    for (std::size_t size = 0; size < entry.size(); ++size) {
      const auto info = TermInfo::parse(std::span(entry.data(), size));
      // Cut just where the standard block ends, the rest reads as an entry without
      // extended capabilities, which the format cannot tell from a truncated one.
      if (size == layout.standard_end || size == layout.extended) {
        ASSERT_TRUE(info.has_value()) << size;
        // XS is in the test entries and AX in the system's, so one check serves all of them.
        EXPECT_FALSE(info->string("XS").has_value() || info->flag("AX")) << size;
      } else {
        EXPECT_FALSE(info.has_value()) << "prefix of " << size << " of " << entry.size();
      }
    }
  }
}

// Starts from a valid entry and bends one value at a time, so a rejection can be put down to that
// value.
TEST(TermInfoParse, CorruptEntriesAreRejected) {
  const auto good = test_entry("hexlore-legacy");
  const Layout layout = layout_of(good);
  // The extended block: header of 5 counts, 1 flag + filler, 1 number, then offsets.
  const int ext_flags = le16(good, layout.extended);
  const int ext_numbers = le16(good, layout.extended + 2);
  const int ext_strings = le16(good, layout.extended + 4);
  // Flags are padded to an even count and the entry's numbers take two bytes each: with one flag
  // and one number the offsets start 10 + 2 + 2 = 14 bytes after the start of the extended header.
  const std::size_t ext_offsets = layout.extended + 10 +
                                  static_cast<std::size_t>(ext_flags + ext_flags % 2) +
                                  2 * static_cast<std::size_t>(ext_numbers);
  // The offsets of the string values come first, those of the names after them.
  const std::size_t ext_name_offsets = ext_offsets + 2 * static_cast<std::size_t>(ext_strings);
  // The case that overwrites this byte needs it to be the NUL that ends the last string.
  ASSERT_EQ(good[layout.standard_end - 1], 0);

  // The offset of the first string that is present, which is then bent.
  std::size_t first_string = layout.string_offsets;
  while (le16(good, first_string) < 0) first_string += 2;

  struct Case {
    const char* what;
    std::size_t at;
    int value;
    bool whole_short = true;  // else only the byte at `at`
  };
  // The position just after the names, whose last byte is their NUL.
  const std::size_t names_end = layout.names + static_cast<std::size_t>(le16(good, 2));
  const int table_size = static_cast<int>(layout.table_size);
  // An offset equal to the table's size is the first one outside it. For a string, -1 and -2 are
  // valid marks for absent and cancelled, so -3 is the first negative value to reject; a name has
  // to exist, so there -1 is already an error.
  const std::vector<Case> cases = {
      {"bad magic", 0, 0433},
      {"magic byte-swapped", 0, 0x1a01},
      {"negative names size", 2, -5},
      {"negative string count", 8, -1},
      {"string count beyond the file", 8, 30000},
      {"names without NUL", names_end - 1, 'x', false},
      {"string offset at the table end", first_string, table_size},
      {"string offset -3", first_string, -3},
      {"last string without NUL", layout.standard_end - 1, 'x', false},
      {"negative extended count", layout.extended + 4, -1},
      {"extended table beyond the file", layout.extended + 8, 4000},
      {"extended name offset out of range", ext_name_offsets, 2000},
      {"extended name offset negative", ext_name_offsets, -1},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    // A single byte is written where the neighbour must stay intact: 'x' as a 16-bit value would
    // also put a 0 into the byte after it, and so a new NUL.
    if (c.whole_short) {
      put_le16(bytes, c.at, c.value);
    } else {
      bytes[c.at] = static_cast<std::uint8_t>(c.value);
    }
    EXPECT_FALSE(TermInfo::parse(bytes).has_value()) << c.what;
  }
}

// ---- loading --------------------------------------------------------------------------

TEST(LoadTerminalDescription, BuiltInOnlyForTheListedNamesWithoutAnEntry) {
  // An empty directory to search, so a description can come from the built-in one alone.
  const TempDir nothing;
  const char* listed[] = {"Eterm", "ansi",    "eterm", "iterm",  "konsole", "linux",
                          "mrxvt", "msyscon", "rxvt",  "screen", "tmux",    "xterm"};
  for (const char* type : listed) {
    const auto description = load_terminal_description(env_searching(nothing.path(), type));
    ASSERT_TRUE(description.has_value()) << type;
    EXPECT_EQ(description->number("colors"), 8) << type;
    EXPECT_EQ(description->string("setaf"), "\x1b[3%p1%dm") << type;
  }
  // Names are compared whole and with their case, so a longer name that starts with a listed one
  // is not enough.
  for (const char* type : {"xterm-256color", "XTERM", "xterm ", "vt100", "screen.xterm", ""}) {
    EXPECT_FALSE(load_terminal_description(env_searching(nothing.path(), type)).has_value())
        << '"' << type << '"';
  }
  EXPECT_FALSE(load_terminal_description(env_searching(nothing.path(), std::nullopt)));

  // Without TERM, the name msyscon comes from MSYSCON, and that name is on the list.
  TerminfoEnv mintty = env_searching(nothing.path(), std::nullopt);
  mintty.msyscon = "mintty.exe";
  EXPECT_TRUE(load_terminal_description(mintty).has_value());
}

// The files are named after listed terminals, so the result shows whether the file or the built-in
// description was used.
TEST(LoadTerminalDescription, EntryFileWinsAndABadOneGivesNothing) {
  const TempDir db;
  // The file's name is what counts, not the names inside the entry: 16777216 colours for xterm can
  // only come from this file, as the built-in description has 8.
  db.put("x", "xterm", test_entry("hexlore-wide"));
  // 6d is the code of m, so this entry is found through the hexadecimal subdirectory.
  db.put("6d", "msyscon", test_entry("hexlore-legacy"));
  // screen and rxvt are listed names, yet a file that was read and does not parse gives no
  // description at all, rather than the built-in one.
  db.put("s", "screen", {0x1a, 0x01, 0x00});  // not a valid entry
  db.put("r", "rxvt", {});

  const auto xterm = load_terminal_description(env_searching(db.path(), "xterm"));
  ASSERT_TRUE(xterm.has_value());
  EXPECT_EQ(xterm->number("colors"), 0x1000000);

  TerminfoEnv mintty = env_searching(db.path(), std::nullopt);
  mintty.msyscon = "mintty.exe";
  const auto msyscon = load_terminal_description(mintty);
  ASSERT_TRUE(msyscon.has_value());
  EXPECT_EQ(msyscon->names().front(), "hexlore-legacy");

  EXPECT_FALSE(load_terminal_description(env_searching(db.path(), "screen")).has_value());
  EXPECT_FALSE(load_terminal_description(env_searching(db.path(), "rxvt")).has_value());

  // db holds no hexlore-legacy and the name has no built-in description, so the entry must come
  // from the directory in TERMINFO.
  TerminfoEnv via_terminfo;
  via_terminfo.term = "hexlore-legacy";
  via_terminfo.terminfo = kTestDb.string();
  via_terminfo.terminfo_dirs = db.path().string();
  ASSERT_TRUE(load_terminal_description(via_terminfo).has_value());
}

// With HOME set but empty, a ".terminfo" in the current directory is not searched: whoever
// put one there would choose the bytes written to the terminal.
TEST(LoadTerminalDescription, EmptyHomeSearchesNoFolderOfTheCurrentDirectory) {
  const TempDir cwd;
  cwd.put(".terminfo/h", "hexlore-wide", test_entry("hexlore-wide"));
  // The current directory belongs to the whole process, so it is kept here and put back before the
  // checks and before cwd is deleted.
  const fs::path before = fs::current_path();
  fs::current_path(cwd.path());
  // TERMINFO_DIRS stays unset, because setting it would take HOME out of the search.
  TerminfoEnv env;
  env.term = "hexlore-wide";
  env.home = "";
  const bool found = load_terminal_description(env).has_value();
  env.home = ".";  // the same folder named as a home is searched
  const bool found_as_home = load_terminal_description(env).has_value();
  fs::current_path(before);
  EXPECT_FALSE(found);
  EXPECT_TRUE(found_as_home);
}

// Stands for a read that fails after the file was found (permissions, a failing disk); the
// reader is handed in because a file mode alone does not stop root from reading.
silkmap::parsers::Result<std::vector<std::uint8_t>> unreadable(const fs::path& path) {
  return silkmap::parsers::fail("cannot read " + path.string());
}

// A file that cannot be read is treated as if it were not there, unlike one that was read and is
// invalid: xterm falls back to the built-in 8 colours, while vt100, which is not on the list, gets
// nothing.
TEST(LoadTerminalDescription, UnreadableEntryFallsBackToBuiltIn) {
  const TempDir db;
  db.put("x", "xterm", test_entry("hexlore-wide"));
  db.put("v", "vt100", test_entry("hexlore-wide"));
  const auto xterm = load_terminal_description(env_searching(db.path(), "xterm"), unreadable);
  ASSERT_TRUE(xterm.has_value());
  EXPECT_EQ(xterm->number("colors"), 8);
  EXPECT_FALSE(
      load_terminal_description(env_searching(db.path(), "vt100"), unreadable).has_value());
}

// ---- cell sequences -------------------------------------------------------------------

struct SequenceCase {
  // An index into the foreground sequences, from 0 to 15.
  std::size_t colour;
  std::string expected;
};

// Compares bold and reset in full, but of the colours just those listed, so a case names the few
// that tell something.
void expect_sequences(const TermInfo& info, const std::string& bold, const std::string& reset,
                      const std::vector<SequenceCase>& colours, const char* what) {
  SCOPED_TRACE(what);
  const CellSequences sequences = cell_sequences(info);
  EXPECT_EQ(sequences.bold, bold);
  EXPECT_EQ(sequences.reset, reset);
  for (const auto& c : colours) EXPECT_EQ(sequences.foreground[c.colour], c.expected) << c.colour;
}

// The built-in description has 8 colours, so colour 9 is written as 9 % 8 = 1, the sequence
// "\x1b[31m".
TEST(CellSequences, BuiltInFoldsBrightColoursOntoTheEightBasicOnes) {
  const CellSequences sequences = cell_sequences(TermInfo::builtin());
  EXPECT_EQ(sequences.bold, "\x1b[1m");
  EXPECT_EQ(sequences.reset, "\x1b[0m");
  for (std::size_t n = 0; n < 16; ++n) {
    EXPECT_EQ(sequences.foreground[n], "\x1b[3" + std::to_string(n % 8) + "m") << n;
  }
}

// The reset sequence is taken from sgr0, then from sgr, then from op, and the entries differ in
// which of these they have.
TEST(CellSequences, FromCompiledEntries) {
  if (const auto path = system_xterm_256color()) {
    const auto xterm = TermInfo::parse(read_bytes(*path));
    ASSERT_TRUE(xterm.has_value());
    expect_sequences(*xterm, "\x1b[1m", "\x1b(B\x1b[m",
                     {{7, "\x1b[37m"}, {9, "\x1b[91m"}, {10, "\x1b[92m"}, {15, "\x1b[97m"}},
                     "xterm-256color");
  }
  // With 16777216 colours there is no folding: 10 goes into setaf as it is and ends up in the last
  // part of the colour.
  const auto wide = TermInfo::parse(test_entry("hexlore-wide"));
  ASSERT_TRUE(wide.has_value());
  expect_sequences(*wide, "\x1b[1m", "\x1b[39;49m", {{10, "\x1b[38;2;0;0;10m"}},
                   "no sgr0 or sgr: op resets");

  // This entry has its sequences written with delays, which must not reach the output, and its
  // reset comes from sgr although op is there too.
  const auto padded = TermInfo::parse(test_entry("hexlore-padded"));
  ASSERT_TRUE(padded.has_value());
  expect_sequences(*padded, "\x1b[1m", "\x1b[0m", {{3, "\x1b[33m"}, {10, "\x1b[92m"}},
                   "delays dropped, sgr before op");

  // Without setab no colour sequences are given, even though setaf exists; an absent bold is empty
  // as well.
  const auto nosetab = TermInfo::parse(test_entry("hexlore-nosetab"));
  ASSERT_TRUE(nosetab.has_value());
  expect_sequences(*nosetab, "", "\x1b[39;49m", {{1, ""}, {9, ""}}, "setaf without setab");

  // A description with no capabilities gives empty strings, which can be written without effect.
  expect_sequences(TermInfo{}, "", "", {{0, ""}, {10, ""}}, "empty description");
}

}  // namespace
}  // namespace hexlore
