/*
 * Checks how TerminalWidth chooses the width of the next output, with the system's window-size
 * query replaced by a function that reads a global array indexed by descriptor. The array and the
 * query counter are shared by the tests, so each test sets what it uses before it asks for a
 * width. One test covers which stream decides, the other how often the streams are asked.
 */
#include "terminal_size.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace hexlore {
namespace {

// The answers of the fake window-size query, by descriptor.
std::array<std::optional<WindowSize>, 3> answers;
std::optional<WindowSize> fake_window_size(int fd) {
  // at() throws for a descriptor outside 0 to 2, so asking about some other stream fails the test.
  return answers.at(static_cast<std::size_t>(fd));
}

TEST(TerminalWidth, FirstTerminalThatAnswersDecides) {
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
    // The order here is that of the descriptors, 0 to 2, not the order in which they are asked.
    answers = {c.in, c.out, c.err};
    EXPECT_EQ(TerminalWidth(c.max_width, fake_window_size).next_width(), c.expected);
  }
}

int queries = 0;
std::optional<WindowSize> counted_window_size(int fd) {
  ++queries;
  return fake_window_size(fd);
}

TEST(TerminalWidth, AsksEachPairOnATerminalAndOnceWithout) {
  answers = {std::nullopt, std::nullopt, std::nullopt};
  queries = 0;
  TerminalWidth none({}, counted_window_size);
  EXPECT_EQ(none.next_width(), 250u);
  EXPECT_EQ(none.next_width(), 250u);
  EXPECT_EQ(queries, 3) << "three streams asked once, then never again";

  answers = {std::nullopt, WindowSize{100, 30}, std::nullopt};
  queries = 0;
  TerminalWidth terminal({}, counted_window_size);
  EXPECT_EQ(terminal.next_width(), 100u);
  answers[1] = WindowSize{60, 30};  // the window was resized
  EXPECT_EQ(terminal.next_width(), 60u);
  // One query per width: standard output answers at once, so the other streams are not asked, and
  // the second query is what notices the resize.
  EXPECT_EQ(queries, 2);
}

}  // namespace
}  // namespace hexlore
