// The lines of a stream, cut as they arrive in pieces of any size.
#include "modes/stream_lines.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "description/files/file_bytes.hpp"
#include "description/text/line_cutter.hpp"

namespace hexlore {
namespace {

// A stream that delivers `text` in pieces of `piece` bytes, one piece a read: each write to a
// packet socket is read back by one read, so where the pieces end is certain.
class PiecedStream {
 public:
  PiecedStream(const std::string& text, std::size_t piece) {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_), 0);
    for (std::size_t at = 0; at < text.size(); at += piece) {
      const std::size_t size = std::min(piece, text.size() - at);
      EXPECT_EQ(::write(fds_[1], text.data() + at, size), static_cast<ssize_t>(size));
    }
    ::close(fds_[1]);
  }
  ~PiecedStream() { ::close(fds_[0]); }
  PiecedStream(const PiecedStream&) = delete;
  PiecedStream& operator=(const PiecedStream&) = delete;

  int fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

std::vector<std::string> cut_whole(const std::string& text) {
  std::vector<std::string> lines;
  silkmap::parsers::LineCutter cutter(text);
  while (auto line = cutter.next()) lines.emplace_back(*line);
  return lines;
}

// Whatever the pieces, a stream gives the lines the same text gives when cut whole.
TEST(StreamLines, CutLikeAWholeTextWhereverThePiecesEnd) {
  const std::vector<std::string> texts = {
      "",
      "a",
      "a\n",
      "a\nb",
      "a\r\nb\r\n",
      "\n\n",
      "x\r",
      "x\r\r\n",
      "\r\n",
      "10 20\n\n30 40\n50 60",
      std::string(100, 'z') + "\n1",
  };
  for (const std::string& text : texts) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, text.size()}) {
      if (piece == 0) continue;
      SCOPED_TRACE(::testing::PrintToString(text) + " in pieces of " + std::to_string(piece));
      PiecedStream stream(text, piece);
      StreamLines lines(stream.fd());
      std::vector<std::string> got;
      for (;;) {
        auto line = lines.next();
        ASSERT_TRUE(line) << line.error().message();
        if (!*line) break;
        got.emplace_back(**line);
      }
      EXPECT_EQ(got, cut_whole(text));
      auto after = lines.next();
      ASSERT_TRUE(after);
      EXPECT_FALSE(*after) << "the end stays the end";
    }
  }
}

// A line that never ends stops at the limit instead of exhausting memory; lines within it
// come out whole, however many there are.
TEST(StreamLines, ALineLongerThanTheLimitIsAnError) {
  PiecedStream stream("0123\n" + std::string(40, '9'), 4);
  StreamLines lines(stream.fd(), 16);
  auto first = lines.next();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(**first, "0123");
  auto second = lines.next();
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message(), silkmap::parsers::unsized_input_error(16));
}

// Once one of the signals that end the wait has come, the lines end where the stream stands:
// those already whole are handed out first, the piece of one after them never is.
TEST(StreamLines, AnEndingSignalEndsTheLinesWithoutThePieceOfALine) {
  PiecedStream stream("one\ntwo\nthr", 8);
  volatile std::sig_atomic_t count = 0;
  StreamLines lines(stream.fd());
  lines.end_on({&count, nullptr});
  auto first = lines.next();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(**first, "one");
  count = 1;
  auto second = lines.next();
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(**second, "two");
  for (int call = 0; call < 2; ++call) {
    auto after = lines.next();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, std::nullopt);
  }
}

TEST(StreamLines, AFailedReadIsTheSystemsError) {
  StreamLines lines(-1);
  auto line = lines.next();
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error().message(), "Bad file descriptor (os error 9)");
}

}  // namespace
}  // namespace hexlore
