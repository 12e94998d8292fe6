/*
 * Drives a Decoder over a small made-up peripheral and compares what lands in its Output. A pair
 * of address and value goes in, the register is looked up, and the view chosen by the format
 * writes it as tables, rows or JSON. Around that, the tests cover cutting fields into runs by a
 * width budget, styling, escaping of control characters, failed writes, flushing and the bound on
 * columns. Settings carry pointers to the width source and the cell sequences, so those objects
 * have to live as long as the decoder using them.
 */
#include "decode/decode.hpp"
#include "decode/views/make_view.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "decode/terminal/terminfo.hpp"
#include "decode/views/table/run_cutter.hpp"
#include "description/diagnostics/log.hpp"
#include "support/json_value.hpp"

namespace hexlore {
namespace {

// Checks two promises on the way: each run starts where the one before it ended, and together the
// runs cover all the fields. An empty run is the sign that the cutter is done, so it must not
// appear earlier.
std::vector<std::size_t> run_sizes(const std::vector<std::string>& names, std::uint64_t budget) {
  std::vector<Field> fields;
  for (const std::string& name : names) fields.push_back({name, 0x1, {}});
  std::vector<std::size_t> sizes;
  RunCutter runs(fields, budget);
  // Compared by address, not by name, so a run made from copies of the fields would fail as well.
  const Field* expected_start = fields.data();
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    EXPECT_EQ(run.data(), expected_start) << "runs must follow each other";
    expected_start = run.data() + run.size();
    sizes.push_back(run.size());
  }
  EXPECT_EQ(expected_start, fields.data() + fields.size()) << "every field in a run";
  return sizes;
}

TEST(RunCutter, CutsByTheNameEstimate) {
  struct Case {
    std::vector<std::string> names;
    std::uint64_t budget;
    std::vector<std::size_t> expected;
  };
  // The estimate starts at 1 and adds each name's bytes plus 3. A field that takes it past the
  // budget opens the next run, and the estimate then goes to 0 without counting that field. With
  // names A, BB, C, D and budget 9: A gives 1 + 4 = 5, BB makes 10 and is cut off, then C gives 4
  // and D gives 8, so the second run holds three fields. A first field that is too long by itself
  // stays in its run and only sets the estimate to 0.
  const std::vector<Case> cases = {
      {{"A", "BB"}, 10, {2}},    // 1 + 4 + 5 = 10 fits
      {{"A", "BB"}, 9, {1, 1}},  // BB takes it past 9 and opens the next run
      {{"A", "BB", "C"}, 0, {1, 1, 1}},
      {{"A"}, 0, {1}},
      {{}, 0, {}},
      {{"A", "BB", "C", "D"}, 9, {1, 3}},  // after the cut the estimate restarts at 0
      {{"LONGNAME", "A"}, 5, {2}},         // the first field leaves no empty run
      {{"A", "B", "C", "D", "E"}, 9, {2, 3}},
      {{"\u00e9\u00e9", "B"}, 11, {1, 1}},  // 1 + 7 + 4: names count in bytes
      {{"\u00e9\u00e9", "B"}, 12, {2}},
      {{"A", "B"}, UINT64_MAX, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names) + " budget " + std::to_string(c.budget));
    EXPECT_EQ(run_sizes(c.names, c.budget), c.expected);
  }
}

using silkmap::parsers::FieldValue;
using silkmap::parsers::RegisterPerm;

const FieldValue mode_names[] = {{"off", 0, false}, {"fast", 1, false}};
// EN on bit 0 comes before MODE on bits 2-1. Running from low to high makes no gap column in the
// table, which keeps this order, while the Fields and JSON views list the bits from the top down.
const Field ctrl_fields[] = {{"EN", 0x1, {}}, {"MODE", 0x6, mode_names}};
// Bits 6-4 between the two fields become a gap column in the table. Bits 2-0 below ERR get no
// column there, but they do get a row in the Fields view.
const Field status_fields[] = {{"READY", 0x80, {}}, {"ERR", 0x8, {}}};
// The first name has two characters that take two terminal columns each and three bytes each, so
// padding by bytes or by characters would break the alignment of the borders.
const Field wide_fields[] = {{"\u65e5\u672c", 0xf0, {}}, {"A", 0xf, {}}};
// The name is an escape sequence that clears a terminal's screen, for the tests of escaping in
// text and JSON.
const Field hostile_fields[] = {{"\x1b[2J", 0x1, {}}};
Register make_register(std::string_view name, Word addr, std::span<const Field> fields,
                       RegisterPerm perm = RegisterPerm::ReadWrite) {
  Register reg;
  reg.name = name;
  reg.addr = addr;
  // Eight bits only, so that a value such as 0x1f7 has bits beyond the width to report.
  reg.width = 8;
  reg.reset_value = 0x1f;
  reg.perm = perm;
  reg.fields = fields;
  return reg;
}
const Register timer_registers[] = {
    make_register("CTRL", 0x40001000, ctrl_fields),
    make_register("STATUS", 0x40001004, status_fields, RegisterPerm::Read),
    make_register("EMPTY", 0x40001008, {}),
    make_register("WIDE", 0x4000100c, wide_fields, RegisterPerm::Write),
    make_register("\x1b]0;title\x07", 0x40001010, hostile_fields),
};
const Peripheral peripherals[] = {{"TIMER", 0x40001000, timer_registers}};

// An empty last element gives the blank line that closes each decoded register.
std::string lines(const std::vector<std::string>& each) {
  std::string out;
  for (const std::string& line : each) out += line + "\n";
  return out;
}

struct Decoded {
  Result<void> result;
  std::string out;
};

// Decodes the pairs in order into a writer that keeps everything, and gives what it wrote.
// A budget of 250 columns unless the settings name a width source.
Decoded decode(DecodeSettings settings, std::vector<std::pair<Word, Word>> pairs) {
  Output out(-1);
  FixedWidth width(250);
  // The settings came in by value, so pointing them at a local width source does not reach the
  // caller. The source is declared before the decoder and so outlives it.
  if (settings.width == nullptr) settings.width = &width;
  Decoder decoder(peripherals, out, settings);
  Result<void> result;
  for (const auto& [address, value] : pairs) {
    result = decoder.decode(address, value);
    // Stops at the first failure and returns that error, together with whatever the earlier pairs
    // had written.
    if (!result) break;
  }
  return {result, out.buffer()};
}

DecodeSettings settings_of(Format format) {
  DecodeSettings settings;
  settings.format = format;
  settings.make_view = make_view;
  return settings;
}

TEST(DecodeTable, HeaderTablesAndClosingLine) {
  struct Case {
    Word address, value;
    std::uint64_t budget;
    std::vector<std::string> expected;
  };
  // For value 3, EN is 3 & 1 = 1 and MODE is (3 & 6) >> 1 = 1. At budget 80 both fit one table; at
  // budget 0 each field gets its own. Values are padded to eight hex digits but not cut, as
  // 0x1ffffffff shows. STATUS with 0x70 puts (0x70 >> 4) & 7 = 7 into its gap column. EMPTY has no
  // fields and so no table, just its header and the closing line.
  const std::vector<Case> cases = {
      {0x40001000,
       3,
       80,
       {"CTRL // 0x40001000: 0x00000003", "╭─────┬───────╮", "│ 0   │ 2 - 1 │", "├─────┼───────┤",
        "│ EN  │ MODE  │", "├─────┼───────┤", "│ 0x1 │ 0x1   │", "╰─────┴───────╯", ""}},
      {0x40001000,
       0x1ffffffff,
       0,
       {"CTRL // 0x40001000: 0x1ffffffff", "╭─────╮", "│ 0   │", "├─────┤", "│ EN  │", "├─────┤",
        "│ 0x1 │", "╰─────╯", "╭───────╮", "│ 2 - 1 │", "├───────┤", "│ MODE  │", "├───────┤",
        "│ 0x3   │", "╰───────╯", ""}},
      {0x40001004,
       0x70,
       250,
       {"STATUS // 0x40001004: 0x00000070", "╭───────┬───────┬─────╮", "│ 7     │ 6 - 4 │ 3   │",
        "├───────┼───────┼─────┤", "│ READY │ ?     │ ERR │", "├───────┼───────┼─────┤",
        "│ 0x0   │ 0x7   │ 0x0 │", "╰───────┴───────┴─────╯", ""}},
      {0x40001008, 0, 250, {"EMPTY // 0x40001008: 0x00000000", ""}},
      {0x4000100c,
       0x5a,
       250,
       {"WIDE // 0x4000100c: 0x0000005a", "╭───────┬───────╮", "│ 7 - 4 │ 3 - 0 │",
        "├───────┼───────┤", "│ \u65e5\u672c  │ A     │", "├───────┼───────┤", "│ 0x5   │ 0xa   │",
        "╰───────┴───────╯", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    DecodeSettings settings = settings_of(Format::Table);
    FixedWidth width(c.budget);
    settings.width = &width;
    const Decoded got = decode(settings, {{c.address, c.value}});
    ASSERT_TRUE(got.result) << got.result.error().message();
    EXPECT_EQ(got.out, lines(c.expected));
  }
}

// The built-in description's sequences: bold ESC[1m, colours ESC[3Nm, reset ESC[0m.
const CellSequences builtin_sequences = cell_sequences(TermInfo::builtin());

// The budget is asked of the source once per decoded table, as it comes; without a source
// a register's fields stand in one table however many there are.
class ScriptedWidth final : public WidthSource {
 public:
  explicit ScriptedWidth(std::vector<std::uint64_t> widths) : widths_(std::move(widths)) {}
  // at() throws when the decoder asks more often than there are widths, so a surplus question
  // fails the test instead of reading past the end.
  std::uint64_t next_width() override { return widths_.at(asked_++); }
  std::size_t asked() const { return asked_; }

 private:
  std::vector<std::uint64_t> widths_;
  std::size_t asked_ = 0;
};

TEST(DecodeTable, TheWidthSourceIsAskedForEveryPair) {
  DecodeSettings settings = settings_of(Format::Table);
  ScriptedWidth width({0, 250});
  settings.width = &width;
  Output out(-1);
  Decoder decoder(peripherals, out, settings);
  ASSERT_TRUE(decoder.decode(0x40001000, 3));
  const std::size_t cut_size = out.buffer().size();
  ASSERT_TRUE(decoder.decode(0x40001000, 3));
  EXPECT_EQ(width.asked(), 2u);
  // The first decode at budget 0 draws two tables and the second at 250 draws one, so the second
  // output must be shorter.
  EXPECT_LT(out.buffer().size() - cut_size, cut_size) << "a resized budget counts at once";

  Output unlimited(-1);
  Decoder without_source(peripherals, unlimited, settings_of(Format::Table));
  ASSERT_TRUE(without_source.decode(0x40001000, 3));
  // What follows cut_size is the one-table output of the second decode. A decoder without a width
  // source must write exactly the same.
  EXPECT_EQ(unlimited.buffer(), out.buffer().substr(cut_size));
}

TEST(DecodeTable, StyledByTheStylingHandedIn) {
  DecodeSettings settings = settings_of(Format::Table);
  settings.styling.header_colour = true;
  // The settings hold only a pointer, which is why the sequences are an object of namespace scope
  // and not a temporary.
  settings.styling.cells = &builtin_sequences;
  const Decoded got = decode(settings, {{0x40001004, 0x8}});
  ASSERT_TRUE(got.result);
  // Value 0x8 sets only bit 3, so ERR is green and the zero fields are white, name and value
  // alike. The padding lies inside the sequences, before the reset. The name cell of the gap has
  // no opening sequence but still ends with a reset.
  EXPECT_EQ(got.out,
            lines({
                "\x1b[1;34mSTATUS\x1b[0m // \x1b[1;94m0x40001004\x1b[0m: \x1b[94m0x00000008\x1b[0m",
                "╭───────┬───────┬─────╮",
                "│ \x1b[1m7    \x1b[0m │ \x1b[1m6 - 4\x1b[0m │ \x1b[1m3  \x1b[0m │",
                "├───────┼───────┼─────┤",
                "│ \x1b[37mREADY\x1b[0m │ ?    \x1b[0m │ \x1b[32mERR\x1b[0m │",
                "├───────┼───────┼─────┤",
                "│ \x1b[37m0x0  \x1b[0m │ \x1b[37m0x0  \x1b[0m │ \x1b[32m0x1\x1b[0m │",
                "╰───────┴───────┴─────╯",
                "",
            }));
}

TEST(Decoder, NotFoundWritesNothingInEveryFormat) {
  for (const Format format :
       {Format::Table, Format::Fields, Format::Json, Format::Pairs, Format::Line}) {
    // No register lies at 0x1000. The message pads the address to eight digits whatever the
    // format.
    const Decoded got = decode(settings_of(format), {{0x1000, 0}});
    ASSERT_FALSE(got.result);
    EXPECT_EQ(got.result.error().message(), "Couldn't find register @ 0x00001000");
    EXPECT_EQ(got.out, "");
  }
}

TEST(Decoder, AFailedWriteComesBackAsTheSystemText) {
  // On Linux each write to /dev/full fails with ENOSPC, error 28, which gives a write failure
  // without filling a disk.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Output out(full);
  DecodeSettings settings = settings_of(Format::Table);
  // Without a flush after the pair, this short output would wait in the buffer and decode would
  // succeed.
  settings.flush_each_pair = true;
  Decoder decoder(peripherals, out, settings);
  const Result<void> result = decoder.decode(0x40001008, 0);
  ::close(full);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "No space left on device (os error 28)");
  EXPECT_EQ(out.buffer(), "") << "what failed is not kept for the next write";
}

TEST(Decoder, WaitsForAFullBufferUnlessEachPairIsWatched) {
  int pipe_ends[2];
  // The pipe is non-blocking so that reading it while it is empty returns at once with an error.
  // That is the expected outcome of the round without flushing.
  ASSERT_EQ(::pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC), 0);
  Output out(pipe_ends[1]);
  for (const bool each : {false, true}) {
    DecodeSettings settings = settings_of(Format::Table);
    settings.flush_each_pair = each;
    Decoder decoder(peripherals, out, settings);
    ASSERT_TRUE(decoder.decode(0x40001008, 0));
    char bytes[256];
    const ssize_t got = ::read(pipe_ends[0], bytes, sizeof bytes);
    SCOPED_TRACE(each ? "each pair" : "when full");
    // A failed read gives -1, which must not be turned into a length, so anything not above 0
    // counts as the empty string.
    EXPECT_EQ(got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : "",
              each ? "EMPTY // 0x40001008: 0x00000000\n\n" : "");
    // Both rounds share one writer and one pipe. Flushing and draining here keeps the held-back
    // text of the first round out of what the second one reads.
    ASSERT_TRUE(out.flush());
    while (::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// A register of `count` one-bit fields all at bit 0, named F0, F1...: at a budget of 0 each
// is a run of its own, and every table places every field, `count` x `count` columns.
struct StackedFields {
  // The names are complete before the fields are built, and the fields before the register takes
  // its span of them, because a vector that grows may move its elements. A copy of this struct
  // would still have spans into the original, so the tests use it in place.
  explicit StackedFields(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
    for (const std::string& name : names) fields.push_back({name, 0x1, {}});
    registers.push_back({"STACK", 0x1000, 0, 32, 0, silkmap::parsers::RegisterPerm::Read,
                         silkmap::parsers::ReadAction::None, fields});
    peripheral.push_back({"P", 0x1000, registers});
  }
  std::vector<std::string> names;
  std::vector<Field> fields;
  std::vector<Register> registers;
  std::vector<Peripheral> peripheral;
};

// The log records of a test, kept for it to look at.
std::vector<std::string> records;
void keep_record(log::Level level, std::string_view message) {
  if (level <= log::Level::Debug) records.emplace_back(message);
}

// The name cells of each table, in order: what stands between "│ " and " │" on the rows of
// names (the second row after each top border).
std::vector<std::vector<std::string>> name_rows(const std::string& out) {
  std::vector<std::vector<std::string>> tables;
  std::size_t line_start = 0;
  // Stays at -1 until the first top border, so the header line above the tables is not counted as
  // a row.
  int row = -1;
  while (line_start < out.size()) {
    const std::size_t end = out.find('\n', line_start);
    const std::string line = out.substr(line_start, end - line_start);
    // The text has to end with a newline: for a last line without one, find gives npos, and npos +
    // 1 is 0, the start of the text again.
    line_start = end + 1;
    if (line.starts_with("╭")) row = 0;
    // Row 0 is the top border, 1 the bit labels, 2 the separator and 3 the names. The count goes
    // on after that, so the later rows do not match until the next top border sets it back.
    if (row >= 0 && row++ == 3) {
      std::vector<std::string>& names = tables.emplace_back();
      // The bar that closes a line has no space after it and so does not match as the start of a
      // cell. The cell ends at the first space, which works because the names used here contain
      // none.
      for (std::size_t at = line.find("│ "); at != std::string::npos; at = line.find("│ ", at)) {
        at += std::string("│ ").size();
        names.push_back(line.substr(at, line.find(' ', at) - at));
      }
    }
  }
  return tables;
}

// Up to the bound every field stands in every table its top bit falls into; past it each
// table holds its own run's fields only, and a debug record says so.
TEST(DecodeTable, PastTheColumnBoundEachTableHoldsItsOwnFields) {
  log::install(log::Level::Debug, keep_record);
  // 64 tables of 64 fields are 4096 columns, exactly the bound and still allowed. 65 times 65 is
  // 4225 and goes past it.
  for (const std::size_t count : {std::size_t{64}, std::size_t{65}}) {
    SCOPED_TRACE(count);
    records.clear();
    StackedFields stacked(count);
    Output out(-1);
    DecodeSettings settings = settings_of(Format::Table);
    // A budget of 0 puts each field in a run of its own, so there are as many tables as fields.
    FixedWidth width(0);
    settings.width = &width;
    Decoder decoder(stacked.peripheral, out, settings);
    ASSERT_TRUE(decoder.decode(0x1000, 1));
    const std::vector<std::vector<std::string>> tables = name_rows(out.buffer());
    ASSERT_EQ(tables.size(), count);
    for (std::size_t table = 0; table < count; ++table) {
      if (count == 64) {
        // All fields sit on bit 0, so the top bit of each one falls into the run of every table.
        EXPECT_EQ(tables[table], stacked.names) << "table " << table;
      } else {
        EXPECT_EQ(tables[table], std::vector<std::string>{stacked.names[table]});
      }
    }
    if (count == 64) {
      EXPECT_TRUE(records.empty());
    } else {
      // The comparison is with a list of one record, so the warning may come once for the decode
      // and not once for each of the 65 tables.
      EXPECT_EQ(records, std::vector<std::string>{
                             "warning: the tables of STACK would hold more than 4096 columns; each "
                             "table shows only the fields of its own run"});
    }
  }
  // Takes the sink out again, so that later tests do not add to the records.
  log::install(log::Level::Off, nullptr);
}

// The tables of one decode go out as they are made: however long the decode, the writer
// never holds much more than a full buffer. Trace records, written while the columns of each
// table are worked out, see what the writer holds at that moment.
Output* watched = nullptr;
std::size_t most_held = 0;
void watch_buffer(log::Level, std::string_view) {
  // Keeps the highest fill seen. Trace records come while a decode is under way, so this catches a
  // peak that a look at the buffer afterwards would miss.
  most_held = std::max(most_held, watched->buffer().size());
}

TEST(DecodeTable, ALongDecodeIsWrittenAsItIsMade) {
  // 40000 fields are far past the column bound, so each table holds its one field. That makes a
  // long output of many small tables.
  StackedFields stacked(40000);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The writer uses the descriptor directly and the FILE is only its owner, so it must not be
  // closed before the last flush.
  Output out(::fileno(file));
  watched = &out;
  most_held = 0;
  log::install(log::Level::Trace, watch_buffer);
  DecodeSettings settings = settings_of(Format::Table);
  FixedWidth width(0);
  settings.width = &width;
  Decoder decoder(stacked.peripheral, out, settings);
  const Result<void> result = decoder.decode(0x1000, 1);
  log::install(log::Level::Off, nullptr);
  ASSERT_TRUE(result);
  ASSERT_TRUE(out.flush());
  // The bytes went around the FILE, so its size is found by seeking to the end after the flush.
  const long written =
      std::ftell(file) >= 0 ? (std::fseek(file, 0, SEEK_END), std::ftell(file)) : 0;
  std::fclose(file);
  // Guards the check below: if the output fitted into the buffer, the bound on what is held would
  // be met without any write on the way.
  EXPECT_GT(written, static_cast<long>(4 * Output::kFullSize)) << "the decode is not long enough";
  // The buffer may run over its full size by the text added between two checks, so 64 KiB of slack
  // is allowed.
  EXPECT_LT(most_held, Output::kFullSize + 64 * 1024);
}

TEST(DecodeFields, AlignedRowsWithMeanings) {
  struct Case {
    Word address, value;
    std::vector<std::string> expected;
  };
  // Rows run from the highest bit to bit 0 and cover the whole width. For STATUS with 0x1f7, bit 8
  // is set beyond the 8-bit width and gets its own row on top. The rest is 0xf7: READY 1, bits 6-4
  // hold 7, ERR 0, bits 2-0 hold 7. A gap that holds 0 gets no note, and a register without fields
  // is one gap from 7 to 0.
  const std::vector<Case> cases = {
      {0x40001000,
       0x3,
       {"CTRL // 0x40001000: 0x00000003", "  TIMER · read-write · 8-bit · reset 0x0000001f",
        "  7 - 3  ?     0x0", "  2 - 1  MODE  0x1  fast", "  0      EN    0x1", ""}},
      {0x40001004,
       0x1f7,
       {"STATUS // 0x40001004: 0x000001f7", "  TIMER · read-only · 8-bit · reset 0x0000001f",
        "  8      ?      0x1  beyond the register's width", "  7      READY  0x1",
        "  6 - 4  ?      0x7  reserved bits set", "  3      ERR    0x0",
        "  2 - 0  ?      0x7  reserved bits set", ""}},
      {0x4000100c,
       0x5a,
       {"WIDE // 0x4000100c: 0x0000005a", "  TIMER · write-only · 8-bit · reset 0x0000001f",
        "  7 - 4  \u65e5\u672c  0x5", "  3 - 0  A     0xa", ""}},
      {0x40001008,
       0,
       {"EMPTY // 0x40001008: 0x00000000", "  TIMER · read-write · 8-bit · reset 0x0000001f",
        "  7 - 0  ?  0x0", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    const Decoded got = decode(settings_of(Format::Fields), {{c.address, c.value}});
    ASSERT_TRUE(got.result);
    EXPECT_EQ(got.out, lines(c.expected));
  }
}

TEST(DecodeFields, ValuesStyledAsTheTableValueCellsAndThePaddingNot) {
  DecodeSettings settings = settings_of(Format::Fields);
  settings.styling.cells = &builtin_sequences;
  // 0x108 sets bit 8 and bit 3: the value beyond the width is red, ERR is green and the zeros are
  // white. The reset follows the value directly, ahead of any spacing. The header stays
  // uncoloured, as only the cells were given sequences.
  const Decoded got = decode(settings, {{0x40001004, 0x108}});
  ASSERT_TRUE(got.result);
  EXPECT_EQ(
      got.out,
      lines({"STATUS // 0x40001004: 0x00000108", "  TIMER · read-only · 8-bit · reset 0x0000001f",
             "  8      ?      \x1b[31m0x1\x1b[0m  beyond the register's width",
             "  7      READY  \x1b[37m0x0\x1b[0m", "  6 - 4  ?      \x1b[37m0x0\x1b[0m",
             "  3      ERR    \x1b[32m0x1\x1b[0m", "  2 - 0  ?      \x1b[37m0x0\x1b[0m", ""}));
}

TEST(DecodeJson, OneObjectPerLineThatReadsBack) {
  const Decoded got = decode(settings_of(Format::Json),
                             {{0x40001000, 0x1ffffffff}, {0x40001004, 0x80}, {0x40001008, 0}});
  ASSERT_TRUE(got.result);
  std::vector<testing::JsonValue> objects;
  // Cuts the output at each newline and parses the pieces one by one, so an object spread over
  // several lines, or a last one without its newline, fails.
  for (std::string_view rest = got.out; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    ASSERT_NE(end, std::string_view::npos) << "every object ends its line";
    std::string error;
    auto value = testing::parse_json_value(rest.substr(0, end), &error);
    ASSERT_TRUE(value) << error << " in " << rest.substr(0, end);
    objects.push_back(*value);
    rest.remove_prefix(end + 1);
  }
  ASSERT_EQ(objects.size(), 3u);

  const testing::JsonValue& ctrl = objects[0];
  // Compares the keys as an ordered list, so a changed order fails as well as a missing key.
  EXPECT_EQ(ctrl.keys(), (std::vector<std::string>{"peripheral", "register", "address", "value",
                                                   "width", "access", "reset_value", "rows"}));
  EXPECT_EQ(ctrl.find("peripheral")->text, "TIMER");
  EXPECT_EQ(ctrl.find("register")->text, "CTRL");
  EXPECT_EQ(ctrl.find("address")->text, "0x40001000");
  EXPECT_EQ(ctrl.find("value")->text, "0x1ffffffff");
  EXPECT_EQ(ctrl.find("width")->number, 8u);
  EXPECT_EQ(ctrl.find("access")->text, "read-write");
  EXPECT_EQ(ctrl.find("reset_value")->text, "0x0000001f");
  const auto& rows = ctrl.find("rows")->items;
  // The value has 33 bits set. Bits 32-8 make one row beyond the width with 25 ones, 0x1ffffff,
  // followed by the gap 7-3, MODE and EN.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].keys(), (std::vector<std::string>{"kind", "high", "low", "value"}));
  EXPECT_EQ(rows[0].find("kind")->text, "beyond");
  EXPECT_EQ(rows[0].find("high")->number, 32u);
  EXPECT_EQ(rows[0].find("low")->number, 8u);
  EXPECT_EQ(rows[0].find("value")->text, "0x1ffffff");
  EXPECT_EQ(rows[1].find("kind")->text, "reserved");
  EXPECT_EQ(rows[2].keys(),
            (std::vector<std::string>{"kind", "high", "low", "name", "value", "meaning"}));
  EXPECT_EQ(rows[2].find("name")->text, "MODE");
  EXPECT_EQ(rows[2].find("value")->text, "0x3");
  // MODE holds 3, and only 0 and 1 have names. The key is still written, with null, so a reader
  // can count on it in each field row.
  EXPECT_EQ(rows[2].find("meaning")->kind, testing::JsonValue::Kind::Null);
  EXPECT_EQ(rows[3].find("name")->text, "EN");

  EXPECT_EQ(objects[1].find("access")->text, "read-only");
  EXPECT_EQ(objects[1].find("rows")->items[0].find("meaning")->kind,
            testing::JsonValue::Kind::Null);
  EXPECT_EQ(objects[2].find("rows")->items.size(), 1u);
}

TEST(DecodeJson, NamedValueAndEscapedNames) {
  const Decoded got = decode(settings_of(Format::Json), {{0x40001000, 0x2}, {0x40001010, 1}});
  ASSERT_TRUE(got.result);
  const std::size_t end = got.out.find('\n');
  auto ctrl = testing::parse_json_value(std::string_view(got.out).substr(0, end));
  ASSERT_TRUE(ctrl);
  // Value 0x2 gives MODE (2 & 6) >> 1 = 1, which is named "fast". Row 0 is the gap above it, so
  // MODE is row 1.
  EXPECT_EQ(ctrl->find("rows")->items[1].find("meaning")->text, "fast");
  auto hostile = testing::parse_json_value(std::string_view(got.out).substr(end + 1));
  ASSERT_TRUE(hostile);
  EXPECT_EQ(hostile->find("register")->text, "\x1b]0;title\x07") << "the name round-trips";
  // Looks at the raw output, since the parsed name would hold ESC whether or not it was written
  // escaped.
  EXPECT_EQ(got.out.find('\x1b'), std::string::npos) << "and no ESC is written raw";
}

TEST(Decoder, ControlCharactersOfTheDescriptionShownOnATerminal) {
  struct Case {
    Format format;
    bool escape;
    std::string expected;
  };
  // Escaping has to come before the widths are measured: ESC becomes the four characters \x1b, so
  // the name takes 4 + 3 = 7 columns and the box grows with it. The register name in the header is
  // escaped too.
  const std::vector<Case> cases = {
      {Format::Table, true,
       lines({"\\x1b]0;title\\x07 // 0x40001010: 0x00000001", "╭─────────╮", "│ 0       │",
              "├─────────┤", "│ \\x1b[2J │", "├─────────┤", "│ 0x1     │", "╰─────────╯", ""})},
      // Raw, ESC takes no column: "[2J" is three wide.
      {Format::Table, false,
       lines({"\x1b]0;title\x07 // 0x40001010: 0x00000001", "╭─────╮", "│ 0   │", "├─────┤",
              "│ \x1b[2J │", "├─────┤", "│ 0x1 │", "╰─────╯", ""})},
      {Format::Fields, true,
       lines({"\\x1b]0;title\\x07 // 0x40001010: 0x00000001",
              "  TIMER · read-write · 8-bit · reset 0x0000001f", "  7 - 1  ?        0x0",
              "  0      \\x1b[2J  0x1", ""})},
  };
  for (const Case& c : cases) {
    DecodeSettings settings = settings_of(c.format);
    settings.styling.escape_controls = c.escape;
    const Decoded got = decode(settings, {{0x40001010, 1}});
    ASSERT_TRUE(got.result);
    EXPECT_EQ(got.out, c.expected);
  }
}

TEST(Decoder, TheIndexGivesTheSameRegistersAsTheWalk) {
  // The first decode walks, the later ones use the index built at the second.
  std::vector<std::pair<Word, Word>> pairs;
  for (const Register& reg : timer_registers) pairs.emplace_back(reg.addr, 1);
  for (const Register& reg : timer_registers) pairs.emplace_back(reg.addr, 1);
  std::string one_by_one;
  // Each call makes a new decoder for a single pair, so these outputs all come from the walk and
  // serve as the reference for the index.
  for (const auto& pair : pairs) one_by_one += decode(settings_of(Format::Json), {pair}).out;
  EXPECT_EQ(decode(settings_of(Format::Json), pairs).out, one_by_one);
}

TEST(Decoder, PairsAnnouncedAheadDecodeAsWithout) {
  std::vector<std::pair<Word, Word>> pairs;
  for (int round = 0; round < 3; ++round) {
    for (const Register& reg : timer_registers) pairs.emplace_back(reg.addr, 0xa5a5);
  }
  const DecodeSettings settings = settings_of(Format::Table);
  Output out(-1);
  Decoder decoder(peripherals, out, settings);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Right hints, hints of addresses without a register, and none at the end.
    const std::size_t ahead = i + Decoder::kLookAhead;
    if (ahead < pairs.size()) decoder.expect(pairs[ahead].first);
    // No register starts at this address, which lies between CTRL and STATUS. A hint that leads
    // nowhere must neither fail nor change the output.
    if (i % 3 == 0) decoder.expect(0x40001001);
    ASSERT_TRUE(decoder.decode(pairs[i].first, pairs[i].second));
  }
  // The helper gives no hints and sets a budget of 250, while the decoder above has no width
  // source. The registers here are narrow enough that both draw at most one table for each pair,
  // so the outputs can be compared directly.
  EXPECT_EQ(out.buffer(), decode(settings, pairs).out);
}

}  // namespace
}  // namespace hexlore
