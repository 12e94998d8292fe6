// The signal dispositions while a terminal is watched and after: the handlers are there
// only for that time, a signal that was ignored stays ignored, the previous dispositions
// and the terminal's modes come back, and a continue is made known to the prompt.
#include "prompt/terminal_signals.hpp"

#include <pty.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

namespace hexlore {
namespace {

constexpr std::array<int, 7> kWatched = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,
                                         SIGTSTP, SIGTTIN, SIGTTOU};

void (*disposition(int signal_number))(int) {
  struct sigaction now {};
  ::sigaction(signal_number, nullptr, &now);
  return now.sa_handler;
}

class TerminalSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::tcgetattr(slave_, &saved_), 0);
    raw_ = saved_;
    ::cfmakeraw(&raw_);
  }
  void TearDown() override {
    ::signal(SIGHUP, SIG_DFL);
    ::close(master_);
    ::close(slave_);
  }

  int master_ = -1;
  int slave_ = -1;
  termios saved_{};
  termios raw_{};
};

TEST_F(TerminalSignalsTest, HandlersOnlyWhileWatchedAndIgnoredSignalsStayIgnored) {
  ::signal(SIGHUP, SIG_IGN);  // as under nohup
  {
    TerminalSignals signals;
    ASSERT_TRUE(signals.watch(slave_, saved_, raw_));
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &raw_), 0);
    for (const int signal_number : kWatched) {
      if (signal_number == SIGHUP) {
        EXPECT_EQ(disposition(signal_number), SIG_IGN);
      } else {
        EXPECT_NE(disposition(signal_number), SIG_DFL) << ::strsignal(signal_number);
      }
    }
    EXPECT_NE(disposition(SIGCONT), SIG_DFL);
    EXPECT_TRUE(signals.stop_watching());
  }
  for (const int signal_number : kWatched) {
    EXPECT_EQ(disposition(signal_number), signal_number == SIGHUP ? SIG_IGN : SIG_DFL)
        << ::strsignal(signal_number);
  }
  EXPECT_EQ(disposition(SIGCONT), SIG_DFL);
  termios now{};
  ASSERT_EQ(::tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag, saved_.c_lflag);
  EXPECT_EQ(now.c_iflag, saved_.c_iflag);
  EXPECT_EQ(now.c_oflag, saved_.c_oflag);
}

TEST_F(TerminalSignalsTest, AContinueIsMadeKnownOnce) {
  TerminalSignals signals;
  ASSERT_TRUE(signals.watch(slave_, saved_, raw_));
  EXPECT_FALSE(signals.take_resumed());
  ::raise(SIGCONT);
  ::raise(SIGCONT);
  EXPECT_TRUE(signals.take_resumed());
  EXPECT_FALSE(signals.take_resumed());
}

}  // namespace
}  // namespace hexlore
