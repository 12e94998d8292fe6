#include "decode/decode.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace hexlore {
namespace {

// The header colour is decided once per process; these tests expect it off.
class PlainHeader : public ::testing::Environment {
public:
  void SetUp() override {
    ::unsetenv("CLICOLOR_FORCE");
    ::setenv("NO_COLOR", "1", 1);
  }
};
const auto* const plain_header = ::testing::AddGlobalTestEnvironment(new PlainHeader);

std::vector<std::size_t> run_sizes(const std::vector<std::string>& names, std::uint64_t budget) {
  std::vector<Field> fields;
  for (const std::string& name : names) fields.push_back({name, 0x1, {}});
  std::vector<std::size_t> sizes;
  RunCutter runs(fields, budget);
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
  const std::vector<Case> cases = {
      {{"A", "BB"}, 10, {2}},          // 1 + 4 + 5 = 10 fits
      {{"A", "BB"}, 9, {1, 1}},        // BB takes it past 9 and opens the next run
      {{"A", "BB", "C"}, 0, {1, 1, 1}},
      {{"A"}, 0, {1}},
      {{}, 0, {}},
      {{"A", "BB", "C", "D"}, 9, {1, 3}},       // after the cut the estimate restarts at 0
      {{"LONGNAME", "A"}, 5, {2}},               // the first field leaves no empty run
      {{"A", "B", "C", "D", "E"}, 9, {2, 3}},
      {{"\u00e9\u00e9", "B"}, 11, {1, 1}},       // 1 + 7 + 4: names count in bytes
      {{"\u00e9\u00e9", "B"}, 12, {2}},
      {{"A", "B"}, UINT64_MAX, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names) + " budget " + std::to_string(c.budget));
    EXPECT_EQ(run_sizes(c.names, c.budget), c.expected);
  }
}

// The answers of the fake window-size query, by descriptor.
std::array<std::optional<WindowSize>, 3> answers;
std::optional<WindowSize> fake_window_size(int fd) { return answers.at(static_cast<std::size_t>(fd)); }

TEST(WidthBudget, FirstTerminalThatAnswersDecides) {
  using W = std::optional<WindowSize>;
  struct Case {
    std::string what;
    std::optional<std::uint64_t> max_width;
    W in, out, err;
    std::uint64_t expected;
  };
  const W none;
  const std::vector<Case> cases = {
      {"max width wins", 7, W({120, 40}), W({100, 30}), none, 7},
      {"max width 0 stays 0", 0, none, W({100, 30}), none, 0},
      {"standard output", {}, W({100, 30}), W({120, 40}), W({90, 20}), 120},
      {"standard input next", {}, W({100, 30}), none, W({90, 20}), 100},
      {"standard error last", {}, none, none, W({90, 20}), 90},
      {"no terminal", {}, none, none, none, 250},
      {"zero columns", {}, W({100, 30}), W({0, 40}), none, 250},
      {"zero rows", {}, W({100, 30}), W({120, 0}), none, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers = {c.in, c.out, c.err};
    EXPECT_EQ(width_budget(c.max_width, fake_window_size), c.expected);
  }
}

// Runs `decode` with standard output on the file at `path` (a fresh temporary file when
// empty) and gives its result and what it wrote.
struct Captured {
  Result<void> result;
  std::string out;
};

Captured capture(const std::function<Result<void>()>& decode, const char* path = nullptr) {
  std::fflush(stdout);
  std::FILE* file = path != nullptr ? std::fopen(path, "w") : std::tmpfile();
  EXPECT_NE(file, nullptr);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(::fileno(file), STDOUT_FILENO);
  Captured captured{decode(), {}};
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  if (path == nullptr) {
    std::rewind(file);
    std::array<char, 4096> chunk;
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) {
      captured.out.append(chunk.data(), n);
    }
  }
  std::fclose(file);
  return captured;
}

const Field ctrl_fields[] = {{"EN", 0x1, {}}, {"MODE", 0x6, {}}};
const Field status_fields[] = {{"READY", 0x80, {}}, {"ERR", 0x8, {}}};
Register make_register(std::string_view name, Word addr, std::span<const Field> fields) {
  Register reg;
  reg.name = name;
  reg.addr = addr;
  reg.fields = fields;
  return reg;
}
const Register timer_registers[] = {
    make_register("CTRL", 0x40001000, ctrl_fields),
    make_register("STATUS", 0x40001004, status_fields),
    make_register("EMPTY", 0x40001008, {}),
};
const Peripheral peripherals[] = {{"TIMER", 0x40001000, timer_registers}};

std::string lines(const std::vector<std::string>& each) {
  std::string out;
  for (const std::string& line : each) out += line + "\n";
  return out;
}

TEST(DecodeOne, HeaderTablesAndClosingLine) {
  struct Case {
    Word address, value;
    std::optional<std::uint64_t> max_width;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {0x40001000, 3, 80,
       {"CTRL // 0x40001000: 0x00000003", "╭─────┬───────╮", "│ 0   │ 2 - 1 │",
        "├─────┼───────┤", "│ EN  │ MODE  │", "├─────┼───────┤", "│ 0x1 │ 0x1   │",
        "╰─────┴───────╯", ""}},
      {0x40001000, 0x1ffffffff, 0,
       {"CTRL // 0x40001000: 0x1ffffffff", "╭─────╮", "│ 0   │", "├─────┤", "│ EN  │",
        "├─────┤", "│ 0x1 │", "╰─────╯", "╭───────╮", "│ 2 - 1 │", "├───────┤", "│ MODE  │",
        "├───────┤", "│ 0x3   │", "╰───────╯", ""}},
      {0x40001004, 0x70, {},
       {"STATUS // 0x40001004: 0x00000070", "╭───────┬───────┬─────╮",
        "│ 7     │ 6 - 4 │ 3   │", "├───────┼───────┼─────┤", "│ READY │ ?     │ ERR │",
        "├───────┼───────┼─────┤", "│ 0x0   │ 0x7   │ 0x0 │", "╰───────┴───────┴─────╯", ""}},
      {0x40001008, 0, {}, {"EMPTY // 0x40001008: 0x00000000", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    const Captured got =
        capture([&] { return decode_one(peripherals, c.address, c.value, c.max_width); });
    ASSERT_TRUE(got.result) << got.result.error().message();
    EXPECT_EQ(got.out, lines(c.expected));
  }
}

TEST(DecodeOne, NotFoundWritesNothing) {
  const Captured got = capture([] { return decode_one(peripherals, 0x1000, 0, {}); });
  ASSERT_FALSE(got.result);
  EXPECT_EQ(got.result.error().message(), "Couldn't find register @ 0x00001000");
  EXPECT_EQ(got.out, "");
}

TEST(DecodeOne, WriteErrorComesBackAsTheSystemText) {
  for (const Word addr : {Word{0x40001000}, Word{0x40001008}}) {
    const Captured got =
        capture([&] { return decode_one(peripherals, addr, 0, {}); }, "/dev/full");
    ASSERT_FALSE(got.result);
    EXPECT_EQ(got.result.error().message(), "No space left on device (os error 28)");
  }
  // Nothing failed stays behind for the next pair.
  const Captured next = capture([] { return decode_one(peripherals, 0x40001008, 0, {}); });
  ASSERT_TRUE(next.result);
  EXPECT_EQ(next.out, "EMPTY // 0x40001008: 0x00000000\n\n");
}

}  // namespace
}  // namespace hexlore
