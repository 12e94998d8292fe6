// The prompt on a real pseudo-terminal: the keys are typed on the master side while ask_on
// reads the slave in a thread of its own, and everything drawn is read back from the master.
#include "prompt/prompt.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "prompt/screen.hpp"

namespace hexlore {
namespace {

using silkmap::parsers::Result;

std::string question(const std::string& message) {
  return "\x1b[38;5;10m? \x1b[39m\x1b[1m" + message + "\x1b[22m \x1b[38;5;8m›\x1b[39m ";
}

// What Enter leaves on the terminal once raw mode is off, so "\n" arrives as "\r\n".
std::string finished(const std::string& message, const std::string& answer) {
  return "\x1b[38;5;10m✔\x1b[39m \x1b[1m" + message + "\x1b[22m \x1b[38;5;8m·\x1b[39m " +
         "\x1b[38;5;6m" + answer + "\x1b[39m\r\n";
}

const std::string redraw = "\r\x1b[J";

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class Pty {
 public:
  explicit Pty(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
    }
  }
  ~Pty() {
    close_master();
    if (slave >= 0) ::close(slave);
  }
  void close_master() {
    if (master >= 0) ::close(master);
    master = -1;
  }

  termios settings() const {
    termios now{};
    EXPECT_EQ(tcgetattr(slave, &now), 0);
    return now;
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The next `count` bytes the terminal shows. The wait only keeps a broken prompt from
  // hanging the test; what counts is which bytes arrive.
  std::string shown(std::size_t count) const {
    std::string bytes;
    while (bytes.size() < count) {
      pollfd request{master, POLLIN, 0};
      if (::poll(&request, 1, 5000) <= 0) break;
      char chunk[256];
      const ssize_t got = ::read(master, chunk, std::min(sizeof chunk, count - bytes.size()));
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

  int master = -1;
  int slave = -1;
};

// ask_on running on the slave of `pty` until it returns.
class Asking {
 public:
  Asking(Pty& pty, const std::string& message, int out_fd = -1, remote::StopSignals ending = {})
      : pty_(pty), message_(message), out_(out_fd < 0 ? pty.slave : out_fd) {
    thread_ = std::thread([this, ending] {
      Question question{message_};
      question.ending = ending;
      answer_ = ask_on(question, PromptIo{pty_.slave, out_});
    });
  }
  ~Asking() {
    // A prompt that did not finish is woken by the hang-up.
    if (thread_.joinable()) {
      pty_.close_master();
      thread_.join();
    }
  }
  Result<Answer> answer() {
    thread_.join();
    return answer_;
  }
  // To the prompt's thread, not to whichever thread the system picks.
  void signal(int number) { ::pthread_kill(thread_.native_handle(), number); }

 private:
  Pty& pty_;
  std::string message_;
  Output out_;
  Result<Answer> answer_;
  std::thread thread_;
};

struct Step {
  std::string keys;   // typed at once
  std::string shows;  // what the terminal shows next
};

struct PromptCase {
  std::string what;
  unsigned short columns;
  std::string message;
  std::vector<Step> steps;
  Result<Answer> answer;
};

std::string describe(const Result<Answer>& answer) {
  if (!answer) return "error " + answer.error().message();
  switch (answer->kind) {
    case AnswerKind::Line:
      return "answer " + answer->text;
    case AnswerKind::EndOfInput:
      return "end of input";
    case AnswerKind::Interrupted:
      return "interrupted";
    case AnswerKind::EndedBySignal:
      return "ended by a signal";
  }
  return "?";
}

Result<Answer> line(const std::string& text) {
  return Answer{AnswerKind::Line, text};
}

const Result<Answer> interrupted = Answer{AnswerKind::Interrupted, {}};

TEST(Prompt, DrawsEditsAndFinishes) {
  const std::string m = "m";  // with "? m › " six columns stand before the text
  const std::vector<PromptCase> cases = {
      {"edit in the middle",
       80,
       "chip",
       {{"ab\x1b[DX", redraw + question("chip") + "aXb\r\x1b[11C"},
        {"\r", redraw + finished("chip", "aXb")}},
       line("aXb")},
      {"all keys before Enter in one read",
       80,
       "chip",
       {{"ab\x1b[DX\r", redraw + finished("chip", "aXb")}},
       line("aXb")},
      {"empty answer and empty message", 80, "", {{"\r", redraw + finished("", "")}}, line("")},
      {"ignored keys are not drawn",
       80,
       "chip",
       {{"\x1b[A\x1b[5~\x1bx" + std::string(1, '\0') + "a", redraw + question("chip") + "a"},
        {"\n", redraw + finished("chip", "a")}},
       line("a")},
      {"multi-byte answer",
       80,
       "chip",
       {{"é\xff日", redraw + question("chip") + "é日"}, {"\r", redraw + finished("chip", "é日")}},
       line("é日")},
      {"Ctrl-C at the end",
       80,
       "chip",
       {{"ab", redraw + question("chip") + "ab"}, {"\x03", "\r\n"}},
       interrupted},
      {"text and Ctrl-C in one read",
       80,
       "chip",
       {{"ab\x03", redraw + question("chip") + "ab\r\n"}},
       interrupted},
      {"Ctrl-C in the middle",
       80,
       "chip",
       {{"ab\x1b[D", redraw + question("chip") + "ab\r\x1b[10C"}, {"\x03", "\r\n"}},
       interrupted},
      {"wrapped text is erased from its first line",
       12,
       m,
       {{"abcdefgh", redraw + question(m) + "abcdefgh"},
        {"\r", "\r\x1b[1A\x1b[J" + finished(m, "abcdefgh")}},
       line("abcdefgh")},
      {"cursor on the first of two lines",
       12,
       m,
       {{"abcdefgh\x01", redraw + question(m) + "abcdefgh\x1b[1A\r\x1b[6C"},
        {"\x1b[C", redraw + question(m) + "abcdefgh\x1b[1A\r\x1b[7C"},
        {"\x03", "\x1b[1B\r\n"}},
       interrupted},
      {"wrapped text, Home and Ctrl-C in one read",
       12,
       m,
       {{"abcdefgh\x01\x03", redraw + question(m) + "abcdefgh\x1b[1A\r\x1b[6C\x1b[1B\r\n"}},
       interrupted},
      {"text that fills the last column",
       12,
       m,
       {{"abcdef", redraw + question(m) + "abcdef\r\n"},
        {"\r", "\r\x1b[1A\x1b[J" + finished(m, "abcdef")}},
       line("abcdef")},
      {"Ctrl-C after text that fills the last column",
       12,
       m,
       {{"abcdef", redraw + question(m) + "abcdef\r\n"}, {"\x03", "\r"}},
       interrupted},
      {"a wide character that does not fit goes to the next line",
       12,
       m,
       {{"abcde日", redraw + question(m) + "abcde日"},
        {"\x1b[D", "\r\x1b[1A\x1b[J" + question(m) + "abcde日\r"},
        {"\r", "\r\x1b[1A\x1b[J" + finished(m, "abcde日")}},
       line("abcde日")},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty(c.columns);
    const termios before = pty.settings();
    Asking asking(pty, c.message);
    ASSERT_EQ(pty.shown(question(c.message).size()), question(c.message));
    const termios during = pty.settings();
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    for (const Step& step : c.steps) {
      pty.type(step.keys);
      EXPECT_EQ(pty.shown(step.shows.size()), step.shows)
          << "after " << testing::PrintToString(step.keys);
    }
    EXPECT_EQ(describe(asking.answer()), describe(c.answer));
    EXPECT_TRUE(same_settings(pty.settings(), before));
  }
}

TEST(Prompt, KeysFromSomethingThatIsNoTerminal) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  Output out(pipe_ends[1]);
  const Result<Answer> answer = ask_on(Question{"chip"}, PromptIo{pipe_ends[0], out});
  EXPECT_EQ(describe(answer), "error IoError(Inappropriate ioctl for device (os error 25))");
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// A drawing that cannot be written ends the prompt with the write's error and the terminal
// out of raw mode. A reader that has gone away must not end the process while the terminal
// is raw, whatever the signal's disposition.
TEST(Prompt, FailedDrawingLeavesRawMode) {
  int broken[2];
  ASSERT_EQ(::pipe(broken), 0);
  ::close(broken[0]);
  const int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(read_only, 0);
  const std::vector<std::pair<int, std::string>> cases = {
      {read_only, "error IoError(Bad file descriptor (os error 9))"},
      {broken[1], "error IoError(Broken pipe (os error 32))"}};
  const auto old_action = ::signal(SIGPIPE, SIG_DFL);
  for (const auto& [out_fd, failure] : cases) {
    SCOPED_TRACE(failure);
    Pty pty(80);
    const termios before = pty.settings();
    Output out(out_fd);
    const Result<Answer> answer = ask_on(Question{"chip"}, PromptIo{pty.slave, out});
    EXPECT_EQ(describe(answer), failure);
    EXPECT_TRUE(same_settings(pty.settings(), before));
  }
  ::signal(SIGPIPE, old_action);
  ::close(read_only);
  ::close(broken[1]);
}

TEST(Prompt, HangUpIsEndOfInput) {
  Pty pty(80);
  Asking asking(pty, "chip");
  ASSERT_EQ(pty.shown(question("chip").size()), question("chip"));
  pty.close_master();
  EXPECT_EQ(describe(asking.answer()), "end of input");
}

volatile std::sig_atomic_t usr1_count = 0;

extern "C" void count_usr1(int) {
  usr1_count = usr1_count + 1;
}

// A signal that the question ends on gives it up while it waits for keys: the cursor goes
// below the prompt, and the terminal has its modes back.
TEST(Prompt, AnEndingSignalGivesTheQuestionUp) {
  struct sigaction counting {};
  counting.sa_handler = count_usr1;
  sigemptyset(&counting.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &counting, &previous), 0);
  sigset_t ending_set;
  sigemptyset(&ending_set);
  sigaddset(&ending_set, SIGUSR1);
  usr1_count = 0;
  Pty pty(80);
  const termios before = pty.settings();
  {
    Asking asking(pty, "chip", -1, {&usr1_count, &ending_set});
    EXPECT_EQ(pty.shown(question("chip").size()), question("chip"));
    asking.signal(SIGUSR1);
    EXPECT_EQ(describe(asking.answer()), "ended by a signal");
    EXPECT_EQ(pty.shown(2), "\r\n");
  }
  EXPECT_TRUE(same_settings(pty.settings(), before));
  ::sigaction(SIGUSR1, &previous, nullptr);
}

TEST(PromptScreen, PlacesTextOnTheTerminal) {
  struct Case {
    std::string text;
    std::size_t width;
    ScreenPosition end;
  };
  const std::vector<Case> cases = {
      {"abcd", 4, {0, 4}},  // the wrap is still to come
      {"abcde", 4, {1, 1}},
      {"ab日", 4, {0, 4}},
      {"abc日", 4, {1, 2}},
      {"\x1b[1mab\x1b[22m", 4, {0, 2}},
      {"e\xcc\x81"
       "abc",
       4,
       {0, 4}},  // a combining accent takes no column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(position_after(c.text, {}, c.width), c.end) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace hexlore
