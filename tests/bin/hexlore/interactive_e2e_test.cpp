// The interactive session through the binary on a pseudo-terminal: the banner, the prompt
// and finished lines byte for byte, pairs decoded one after another, bad answers reported
// without ending the session, the ways it ends, and the terminal left in line mode.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// IN at 0x40001000 with PINS in bits 7-0; the descriptions differ only in their names.
const std::string kChip = HEXLORE_TEST_DATA "/interactive/chip.json";
const std::string kUnnamed = HEXLORE_TEST_DATA "/interactive/unnamed.json";

const std::string kBanner =
    "Enter address/value pairs separated with any separateor\nType 'q' to quit.\n";

// The line the prompt shows while it reads keys, before anything is typed.
std::string prompt_line(const std::string& message) {
  return "\x1b[38;5;10m? \x1b[39m\x1b[1m" + message + "\x1b[22m \x1b[38;5;8m›\x1b[39m ";
}

// The line that replaces the prompt once Enter is pressed.
std::string finished_line(const std::string& message, const std::string& answer) {
  return "\x1b[38;5;10m✔\x1b[39m \x1b[1m" + message + "\x1b[22m \x1b[38;5;8m·\x1b[39m " +
         "\x1b[38;5;6m" + answer + "\x1b[39m\r\n";
}

// The decoded IN register for a value below 0x100, plain as with NO_COLOR and no TERM.
std::string decoded_in(unsigned value) {
  char header[40];
  std::snprintf(header, sizeof header, "IN // 0x40001000: 0x%08x\n", value);
  char cell[8];
  std::snprintf(cell, sizeof cell, "0x%-3x", value);
  return on_terminal(std::string(header) +
                     "╭───────╮\n│ 7 - 0 │\n├───────┤\n│ PINS  │\n├───────┤\n│ " + cell +
                     " │\n╰───────╯\n\n");
}

// One answer to one prompt: the keys typed once the prompt is up, and what the session
// shows in reply, waited for before the next prompt is looked for, so that no key reaches
// the terminal while no prompt reads it.
struct Turn {
  std::string keys;
  std::string reply;
};

// Standard error is a pipe, so that what the session writes on the terminal is known to
// come from standard output.
Invocation session(const std::string& json, const std::string& message,
                   const std::vector<Turn>& turns,
                   Terminal terminal = {80, 24, true, true, false}) {
  Invocation invocation = hexlore({"-j", json}).set_env("NO_COLOR", "1").on_terminal(terminal);
  for (const Turn& turn : turns) {
    invocation.steps.push_back({prompt_line(message), turn.keys});
    invocation.steps.push_back({turn.reply, ""});
  }
  return invocation;
}

// Where `parts` are found in `text`, one after the other; npos for the first missing one.
std::size_t find_in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t at = text.find(part, from);
    if (at == std::string::npos) return at;
    from = at + part.size();
  }
  return from;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++found;
  }
  return found;
}

void expect_quit_with_log(const RunResult& result) {
  EXPECT_FALSE(result.timed_out) << result;
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.terminal_restored, true) << result;
}

void expect_quit(const RunResult& result) {
  expect_quit_with_log(result);
  EXPECT_EQ(result.err, "");
}

struct QuitCase {
  std::string json;
  std::string message;
  std::string answer;
};

// Any answer whose first character is 'q' ends the session at the first prompt, whatever
// follows it; the prompt carries the description's name, even an empty one.
TEST(Interactive, BannerPromptAndQuit) {
  const std::vector<QuitCase> cases = {
      {kChip, "chip", "q"},      {kChip, "chip", "quit"},
      {kChip, "chip", "qwerty"}, {kChip, "chip", "q 0x40001000 1"},
      {kUnnamed, "", "q"},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.answer + " at '" + c.message + "'");
    const RunResult result = run(session(c.json, c.message, {{c.answer + "\r", "Quit!"}}));
    expect_quit(result);
    EXPECT_TRUE(result.terminal.starts_with(on_terminal(kBanner))) << result;
    EXPECT_NE(find_in_order(result.terminal, {on_terminal(kBanner), prompt_line(c.message)}),
              std::string::npos)
        << result;
    EXPECT_TRUE(result.terminal.ends_with(finished_line(c.message, c.answer) + "Quit!\r\n"))
        << result;
  }
}

// Answers that are not pairs are reported on standard output and asked again, any number of
// them; a pair is decoded and followed by a new prompt; the banner is shown once.
TEST(Interactive, BadAnswersAreReportedAndPairsDecoded) {
  const std::vector<Turn> turns = {
      {"\r", "Error: No input\r\n"},
      {"Q\r", "Error: Only two values expected\r\n"},
      {" q\r", "Error: Two values expected\r\n"},
      {"40001000 a5\r", decoded_in(0xa5)},
      {"0x40001000,3\r", decoded_in(3)},
      {"zz 1\r", "Error: Failed to parse "},
      {"q\r", "Quit!\r\n"},
  };
  const RunResult result = run(session(kChip, "chip", turns));
  expect_quit(result);
  EXPECT_EQ(count(result.terminal, "Enter address/value pairs"), 1U) << result;

  std::vector<std::string> expected = {on_terminal(kBanner)};
  for (const Turn& turn : turns) {
    const std::string answer = turn.keys.substr(0, turn.keys.size() - 1);  // without Enter
    expected.push_back(prompt_line("chip"));
    expected.push_back(finished_line("chip", answer) + turn.reply);
  }
  EXPECT_NE(find_in_order(result.terminal, expected), std::string::npos) << result;
}

// A line the pair rule rejects is decoded by name when its first word names a register; any
// other line keeps the pair rule's meaning and messages, "ABC 5" the address 0xabc included.
TEST(Interactive, RegistersByName) {
  const std::string names = HEXLORE_TEST_DATA "/names/chip.json";
  const std::vector<Turn> turns = {
      {"UART0.CTRL 5\r", "CTRL // 0x40002000: 0x00000005\r\n"},
      {"SPI_CTRLA,2\r", "SPI_CTRLA // 0x40004000: 0x00000002\r\n"},
      {"ABC 5\r", "AT_ABC // 0x00000abc: 0x00000005\r\n"},
      {"CTRL 1\r",
       "Error: Register name 'CTRL' is ambiguous: TIMER0.CTRL, TIMER1.CTRL, UART0.CTRL and 1 "
       "more\r\n"},
      {"BAUD zz\r", "Error: Failed to parse invalid digit found in string\r\n"},
      {"CRTL 1\r", "Error: Failed to parse invalid digit found in string\r\n"},
      {"BAUD\r", "Error: Only two values expected\r\n"},
      {"q\r", "Quit!\r\n"},
  };
  const RunResult result = run(session(names, "names-chip", turns));
  expect_quit(result);
  std::vector<std::string> expected;
  for (const Turn& turn : turns) {
    const std::string answer = turn.keys.substr(0, turn.keys.size() - 1);
    expected.push_back(finished_line("names-chip", answer) + turn.reply);
  }
  EXPECT_NE(find_in_order(result.terminal, expected), std::string::npos) << result;
}

// A folder of its own for the history of the sessions of one test.
class StateHome {
 public:
  StateHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "state.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~StateHome() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string history() const {
    std::ifstream in(path_ / "hexlore" / "history");
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path path_;
};

// The lines of one session come back with Up in the next; quitting is not kept, nor a line
// that repeats the one before it.
TEST(Interactive, HistoryIsKeptBetweenSessions) {
  StateHome state;
  Invocation first = session(kChip, "chip",
                             {{"40001000 a5\r", decoded_in(0xa5)},
                              {"40001000 a5\r", decoded_in(0xa5)},
                              {"zz 1\r", "Error: Failed to parse "},
                              {"q\r", "Quit!\r\n"}});
  first.set_env("XDG_STATE_HOME", state.path().string());
  expect_quit(run(first));
  EXPECT_EQ(state.history(), "40001000 a5\nzz 1\n");

  // Up twice is the pair, typed again with a change: Down, Down gives back the draft.
  const std::string up = "\x1b[A", down = "\x1b[B";
  Invocation second = session(kChip, "chip",
                              {{up + up + "\r", decoded_in(0xa5)},
                               {"40001000 3" + up + down + down + "\r", decoded_in(3)},
                               {"q\r", "Quit!\r\n"}});
  second.set_env("HOME", "/nonexistent").set_env("XDG_STATE_HOME", state.path().string());
  const RunResult result = run(second);
  expect_quit(result);
  EXPECT_NE(find_in_order(result.terminal, {finished_line("chip", "40001000 a5") + decoded_in(0xa5),
                                            finished_line("chip", "40001000 3") + decoded_in(3)}),
            std::string::npos)
      << result;
  EXPECT_EQ(state.history(), "40001000 a5\nzz 1\n40001000 a5\n40001000 3\n");
}

// Ctrl-R shows what it searches for under the line, and Enter takes the line it found.
TEST(Interactive, CtrlRSearchesTheHistory) {
  StateHome state;
  std::filesystem::create_directories(state.path() / "hexlore");
  std::ofstream(state.path() / "hexlore" / "history") << "40001000 7\n40001000 a5\nzz 1\n";
  Invocation invocation = session(kChip, "chip", {});
  invocation.set_env("XDG_STATE_HOME", state.path().string());
  invocation.steps = {
      {prompt_line("chip"), "\x12"},
      {"(reverse-i-search)''", "a5"},
      {"(reverse-i-search)'a5'", "\r"},
      {decoded_in(0xa5), ""},
      {prompt_line("chip"),
       "\x12"
       "0 7\x1b[C\r"},
      {decoded_in(7), ""},
      {prompt_line("chip"), "q\r"},
  };
  const RunResult result = run(invocation);
  expect_quit(result);
  EXPECT_NE(find_in_order(result.terminal, {finished_line("chip", "40001000 a5") + decoded_in(0xa5),
                                            finished_line("chip", "40001000 7") + decoded_in(7)}),
            std::string::npos)
      << result;
  EXPECT_EQ(state.history(), "40001000 7\n40001000 a5\nzz 1\n40001000 a5\n40001000 7\n");
}

// A history that cannot be kept costs only the history: the session goes on, and the debug
// log says why.
TEST(Interactive, AHistoryThatCannotBeWrittenDoesNotStopTheSession) {
  Invocation invocation =
      session(kChip, "chip", {{"40001000 a5\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}});
  invocation.args.insert(invocation.args.begin(), "-d");
  invocation.set_env("XDG_STATE_HOME", "/dev/null");
  const RunResult result = run(invocation);
  expect_quit_with_log(result);
  EXPECT_NE(result.err.find("[DEBUG] History not read: /dev/null/hexlore/history: Not a directory"),
            std::string::npos)
      << result;
  EXPECT_NE(result.err.find("[DEBUG] History not written: /dev/null"), std::string::npos) << result;
}

// The steps of one session: `turns` at the prompt named `message`, as session() types them.
std::vector<TerminalStep> turn_steps(const std::string& message, const std::vector<Turn>& turns) {
  std::vector<TerminalStep> steps;
  for (const Turn& turn : turns) {
    steps.push_back({prompt_line(message), turn.keys});
    steps.push_back({turn.reply, ""});
  }
  return steps;
}

std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What hostile names and lines would do to the terminal, were they sent to it raw: set its
// title, clear it.
void expect_no_control_obeyed(const std::string& terminal) {
  for (const std::string raw : {"\x1b]0;", "\x07", "\x1b[2J", "\xc2\x9b"}) {
    EXPECT_EQ(terminal.find(raw), std::string::npos) << ::testing::PrintToString(raw);
  }
}

// A description, or the place of the history, as someone or something else may have left
// them. Whatever they hold, each session reaches its prompt, decodes and quits within its
// time, in line mode again; nothing they hold drives the terminal; and the history is left as
// the case says.
struct HostileCase {
  std::string what;
  std::string json = kChip;
  // Makes what the history's path holds; its folder is there, empty.
  std::function<void(const std::filesystem::path& history)> prepare;
  std::function<std::vector<TerminalStep>(int session)> steps;
  // What the history is afterwards.
  std::function<void(const std::filesystem::path& history)> check;
  bool warns = false;         // one line on standard error says the history is passed over
  int sessions = 1;           // run at once
  bool unprivileged = false;  // means nothing to root
};

// "10 0\n10 1\n"..., `count` lines.
std::string numbered_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "10 " + std::to_string(i) + "\n";
  return text;
}

TEST(Interactive, HostileNamesAndHistories) {
  const std::string up = "\x1b[A";
  const std::string evil = "chip\\x1b]0;pwned\\x07";  // controls.json's name, as shown
  const auto nothing = [](const std::filesystem::path&) {};
  const std::vector<HostileCase> cases = {
      {"register names with controls: listed, completed, answered and not kept",
       HEXLORE_TEST_DATA "/interactive/controls.json", nothing,
       [&](int) {
         return std::vector<TerminalStep>{
             {prompt_line(evil), "EV\t"},
             {"EVIL\\x1b", "\t"},
             {"\r\nEVIL\\x1b[2J           EVIL\\x1b]0;pwned\\x07\r\n" + prompt_line(evil) +
                  "EVIL\\x1b",
              "[\t1\r"},
             {finished_line(evil, "EVIL\\x1b[2J 1") + "EVIL\\x1b[2J // 0x40001004: 0x00000001", ""},
             // A name two registers have is reported with their peripherals' names.
             {prompt_line(evil), "TWIN 1\r"},
             {finished_line(evil, "TWIN 1") +
                  "Error: Register name 'TWIN' is ambiguous: GPIO0.TWIN, PORT\\x1b[2J.TWIN\r\n",
              ""},
             {prompt_line(evil), "q\r"}};
       },
       [](const std::filesystem::path& history) {
         EXPECT_EQ(lines_of(history), std::vector<std::string>{"TWIN 1"});
       }},
      {"history lines with controls are not recalled", kChip,
       [](const std::filesystem::path& history) {
         std::ofstream(history) << "40001000 a5\n40001000 1\x1b]0;pwned\x07\n"
                                << "40001000 2\xc2\x9b"
                                   "2J\n";
       },
       [&](int) {
         return turn_steps("chip", {{up + "\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) { EXPECT_EQ(lines_of(history).size(), 3U); }},
      {"history lines that are not UTF-8 are not recalled", kChip,
       [](const std::filesystem::path& history) {
         std::ofstream(history) << "40001000 a5\n40001000 3\xff\n";
       },
       [&](int) {
         return turn_steps("chip", {{up + "\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) { EXPECT_EQ(lines_of(history).size(), 2U); }},
      // Opened to read, a FIFO waits for a writer: the session would never reach its prompt.
      {"a FIFO at the history's place", kChip,
       [](const std::filesystem::path& history) { ASSERT_EQ(::mkfifo(history.c_str(), 0600), 0); },
       [&](int) {
         return turn_steps("chip", {{"40001000 a5\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) { EXPECT_TRUE(std::filesystem::is_fifo(history)); },
       true},
      {"a folder at the history's place", kChip,
       [](const std::filesystem::path& history) { std::filesystem::create_directory(history); },
       [&](int) {
         return turn_steps("chip", {{"40001000 a5\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) {
         EXPECT_TRUE(std::filesystem::is_empty(history));
       },
       true},
      // Read whole, twice, such a file took seconds and gigabytes before the first prompt.
      {"a gigabyte of history", kChip,
       [](const std::filesystem::path& history) {
         std::ofstream(history) << "";
         std::filesystem::resize_file(history, std::uintmax_t{1} << 30);  // a hole: no disk
         std::ofstream(history, std::ios::app)
             << "\n"
             << numbered_lines(998) << "40001000 3\n40001000 a5\n";
       },
       [&](int) {
         return turn_steps("chip", {{up + up + "\r", decoded_in(3)}, {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) {
         ASSERT_LT(std::filesystem::file_size(history), std::uintmax_t{1} << 20);
         const std::vector<std::string> lines = lines_of(history);
         EXPECT_EQ(lines.size(), 1000U);
         EXPECT_EQ(lines.back(), "40001000 3");
       }},
      // Each answer trims the full history, while the other sessions append theirs.
      {"twelve sessions at once on a full history", kChip,
       [](const std::filesystem::path& history) { std::ofstream(history) << numbered_lines(1000); },
       [&](int session) {
         std::vector<Turn> turns;
         for (int i = 0; i < 60; ++i) {
           const unsigned value = static_cast<unsigned>(session * 60 + i);
           char answer[24];
           std::snprintf(answer, sizeof answer, "40001000 %x\r", value);
           char reply[40];
           std::snprintf(reply, sizeof reply, "IN // 0x40001000: 0x%08x", value);
           turns.push_back({answer, reply});
         }
         turns.push_back({"q\r", "Quit!\r\n"});
         return turn_steps("chip", turns);
       },
       [](const std::filesystem::path& history) {
         const std::vector<std::string> lines = lines_of(history);
         EXPECT_EQ(lines.size(), 1000U);
         const std::set<std::string> answers(lines.begin(), lines.end());
         EXPECT_EQ(
             std::count_if(answers.begin(), answers.end(),
                           [](const std::string& line) { return line.starts_with("40001000 "); }),
             720);
       },
       false, 12},
      // The trim renamed a file of its own over the link, which then led to a file no
      // session wrote any more.
      {"a symbolic link at the history's place", kChip,
       [](const std::filesystem::path& history) {
         const std::filesystem::path target = history.parent_path() / ".." / "kept" / "history";
         std::filesystem::create_directories(target.parent_path());
         std::ofstream(target) << numbered_lines(1000);
         std::filesystem::create_symlink(target, history);
       },
       [&](int) {
         return turn_steps("chip", {{"40001000 a5\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) {
         const std::filesystem::path target = history.parent_path() / ".." / "kept" / "history";
         EXPECT_TRUE(std::filesystem::is_symlink(history));
         EXPECT_EQ(std::filesystem::read_symlink(history), target);
         const std::vector<std::string> lines = lines_of(target);
         EXPECT_EQ(lines.size(), 1000U);
         EXPECT_EQ(lines.back(), "40001000 a5");
         EXPECT_EQ(std::distance(std::filesystem::directory_iterator(history.parent_path()), {}),
                   1);
         EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
       }},
      // Permissions do not hold for root, who reads and writes the file whatever they say.
      {"a history that may not be read or written", kChip,
       [](const std::filesystem::path& history) {
         std::ofstream(history) << "40001000 a5\n";
         std::filesystem::permissions(history, std::filesystem::perms::none);
       },
       [&](int) {
         return turn_steps("chip", {{up + "\r", "Error: No input\r\n"},
                                    {"1 2\r", "Error: Couldn't find"},
                                    {"q\r", "Quit!\r\n"}});
       },
       [](const std::filesystem::path& history) {
         std::filesystem::permissions(history, std::filesystem::perms::owner_read);
         EXPECT_EQ(lines_of(history), std::vector<std::string>{"40001000 a5"});
       },
       false, 1, true},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unprivileged && ::geteuid() == 0) continue;
    StateHome state;
    const std::filesystem::path history = state.path() / "hexlore" / "history";
    std::filesystem::create_directories(history.parent_path());
    c.prepare(history);
    std::vector<RunResult> results(static_cast<std::size_t>(c.sessions));
    std::vector<std::thread> sessions;
    for (int i = 0; i < c.sessions; ++i) {
      Invocation invocation = hexlore({"-j", c.json})
                                  .set_env("NO_COLOR", "1")
                                  .set_env("XDG_STATE_HOME", state.path().string())
                                  .on_terminal({80, 24, true, true, false});
      invocation.steps = c.steps(i);
      sessions.emplace_back(
          [&results, i, invocation] { results[static_cast<std::size_t>(i)] = run(invocation); });
    }
    for (std::thread& session : sessions) session.join();
    const std::string warning = c.warns ? "warning: the history at " + history.string() +
                                              " is not a regular file; it is not read or kept\n"
                                        : "";
    for (const RunResult& result : results) {
      expect_quit_with_log(result);
      EXPECT_EQ(result.err, warning) << result;
      EXPECT_TRUE(result.terminal.ends_with("Quit!\r\n")) << result;
      expect_no_control_obeyed(result.terminal);
    }
    c.check(history);
  }
}

// Tab completes a register's name in the first word; a second Tab lists the candidates under
// the prompt, which comes back with the line as it was.
TEST(Interactive, TabCompletesRegisterNames) {
  const std::string names = HEXLORE_TEST_DATA "/names/chip.json";
  Invocation invocation = session(names, "names-chip", {});
  invocation.steps = {
      {prompt_line("names-chip"), "UART0.C\t 1f\r"},
      {"CTRL // 0x40002000: 0x0000001f", ""},
      {prompt_line("names-chip"), "TIM\t\t"},
      {"TIMER0.COUNT  TIMER0.CTRL   TIMER1.CTRL\r\n" + prompt_line("names-chip") + "TIMER",
       "1\t5\r"},
      {"CTRL // 0x40001000: 0x00000005", ""},
      {prompt_line("names-chip"), "q\r"},
  };
  const RunResult result = run(invocation);
  expect_quit(result);
  EXPECT_NE(find_in_order(result.terminal, {finished_line("names-chip", "UART0.CTRL  1f"),
                                            finished_line("names-chip", "TIMER1.CTRL 5")}),
            std::string::npos)
      << result;
}

// Left, insertion, Backspace and Delete change the answer before Enter; only the edited
// text reaches the session, so an edit that went wrong gives no decode.
TEST(Interactive, EditingKeysChangeTheAnswer) {
  const std::string left = "\x1b[D";
  const std::string keys =
      "0x4000100z a5" + left + left + left + left + "0y" + "\x7f" + "\x1b[3~" + "\r";
  const RunResult result =
      run(session(kChip, "chip", {{keys, decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}}));
  expect_quit(result);
  EXPECT_NE(find_in_order(result.terminal,
                          {finished_line("chip", "0x40001000 a5") + decoded_in(0xa5),
                           prompt_line("chip"), finished_line("chip", "q") + "Quit!\r\n"}),
            std::string::npos)
      << result;
}

// Ctrl-C gives up the line typed so far, leaves it on screen and asks again on the next
// line; the session goes on and the banner is not repeated. Ctrl-C is typed once the text is
// on screen, as a person would.
TEST(Interactive, InterruptAsksAgain) {
  Invocation invocation = session(kChip, "chip", {});
  invocation.steps = {
      {prompt_line("chip"), "0x12"}, {"0x12", "\x03"}, {"\n", ""}, {prompt_line("chip"), "q\r"}};
  const RunResult result = run(invocation);
  expect_quit(result);
  EXPECT_EQ(count(result.terminal, "Enter address/value pairs"), 1U) << result;
  EXPECT_NE(find_in_order(result.terminal,
                          {on_terminal(kBanner), prompt_line("chip"), "0x12", "\n",
                           prompt_line("chip"), finished_line("chip", "q") + "Quit!\r\n"}),
            std::string::npos)
      << result;
  EXPECT_EQ(count(result.terminal, "✔"), 1U) << result;
}

// A pair with no register behind it ends the session with the decode error, reported on
// standard error by the top level; the session adds nothing after the finished line.
TEST(Interactive, AddressWithoutRegisterEndsTheSession) {
  const RunResult result =
      run(session(kChip, "chip", {{"40001000 1\r", decoded_in(1)}, {"10 1\r", ""}}));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.terminal_restored, true) << result;
  EXPECT_EQ(result.err, "Error: Couldn't find register @ 0x00000010\n");
  EXPECT_TRUE(result.terminal.ends_with(finished_line("chip", "10 1"))) << result;
}

// With standard input redirected the prompt reads the terminal itself: the "q" on the pipe
// is never seen, the pair typed on the terminal is decoded.
TEST(Interactive, RedirectedInputStillReadsTheTerminal) {
  Invocation invocation =
      session(kChip, "chip", {{"40001000 a5\r", decoded_in(0xa5)}, {"q\r", "Quit!\r\n"}},
              {80, 24, false, true, false});
  invocation.with_input("q\n");
  const RunResult result = run(invocation);
  expect_quit(result);
  EXPECT_NE(find_in_order(result.terminal, {finished_line("chip", "40001000 a5") + decoded_in(0xa5),
                                            finished_line("chip", "q") + "Quit!\r\n"}),
            std::string::npos)
      << result;
}

struct NoPromptCase {
  std::string what;
  Invocation invocation;
  std::string out;
  std::string err;
};

// Without a terminal the first prompt fails; a banner that cannot be written ends the
// session before any prompt.
TEST(Interactive, EndsWhenThePromptOrTheBannerCannotBeShown) {
  const std::vector<NoPromptCase> cases = {
      {"no controlling terminal", hexlore({"-j", kChip}), kBanner,
       "Error: IoError(No such device or address (os error 6))\n"},
      {"standard output full", hexlore({"-j", kChip}).stdout_to("/dev/full"), "",
       "Error: No space left on device (os error 28)\n"},
  };
  for (const NoPromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = run(c.invocation);
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
}  // namespace hexlore::testing
