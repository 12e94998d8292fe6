#include "decode/output/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace hexlore {
namespace {

// The two ends of a pipe that never blocks, closed at the end of the test.
class PipeOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(ends_, O_NONBLOCK | O_CLOEXEC), 0);
    // Room for a full buffer, so that its write goes through in one piece.
    ASSERT_GE(::fcntl(ends_[1], F_SETPIPE_SZ, static_cast<int>(Output::kFullSize)),
              static_cast<int>(Output::kFullSize));
  }
  void TearDown() override {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  std::string drain() {
    std::string got;
    char bytes[4096];
    for (ssize_t n; (n = ::read(ends_[0], bytes, sizeof bytes)) > 0;) {
      got.append(bytes, static_cast<std::size_t>(n));
    }
    return got;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(PipeOutput, WritesOnceFullOrWhenAskedTo) {
  Output out(ends_[1]);
  out.append("pending");
  ASSERT_TRUE(out.flush_if_full());
  EXPECT_EQ(drain(), "") << "below the full size nothing goes out";
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(drain(), "pending");

  out.append(std::string(Output::kFullSize, 'x'));
  ASSERT_TRUE(out.flush_if_full());
  EXPECT_EQ(out.buffer(), "");
  EXPECT_EQ(drain().size(), Output::kFullSize);
}

TEST(Output, AQuietFailureIsReportedByTheNextFlushOnce) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Output out(full);
  out.append("lost");
  out.flush_quietly();  // as before a log record
  EXPECT_EQ(out.buffer(), "");
  const auto reported = out.flush();
  ASSERT_FALSE(reported);
  EXPECT_EQ(reported.error().message(), "No space left on device (os error 28)");
  EXPECT_TRUE(out.flush()) << "reported once; nothing is pending";
  ::close(full);
}

// Full buffers written by the thread, flushes in between as before log records: the file
// gets every byte in the order it was appended.
TEST(Output, WrittenInTheBackgroundTheBytesKeepTheirOrder) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    Output out(::fileno(file));
    out.start_background_writes();
    for (int chunk = 0; chunk < 40; ++chunk) {
      const std::string text(Output::kFullSize / 8 + static_cast<std::size_t>(chunk),
                             static_cast<char>('a' + chunk % 26));
      out.append(text);
      expected += text;
      ASSERT_TRUE(out.flush_if_full());
      if (chunk % 13 == 12) {
        ASSERT_TRUE(out.flush());
      }
    }
    ASSERT_TRUE(out.end_background_writes());
    ASSERT_TRUE(out.flush());
  }
  std::string got(expected.size() + 1, '\0');
  std::rewind(file);
  got.resize(std::fread(got.data(), 1, got.size(), file));
  std::fclose(file);
  EXPECT_TRUE(got == expected) << got.size() << " bytes of " << expected.size();
}

// The failure of a write under way comes back at the next hand-over, or when the writes
// come back here; the bytes after it are dropped.
TEST(Output, AFailedBackgroundWriteIsReportedAndWhatFollowsDropped) {
  const std::string kNoSpace = "No space left on device (os error 28)";
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const bool another_full_buffer : {true, false}) {
    SCOPED_TRACE(another_full_buffer);
    Output out(full);
    out.start_background_writes();
    out.append(std::string(Output::kFullSize, 'x'));
    ASSERT_TRUE(out.flush_if_full()) << "handed over; the failure is not known yet";
    if (another_full_buffer) {
      out.append(std::string(Output::kFullSize, 'y'));
      const auto handed = out.flush_if_full();
      ASSERT_FALSE(handed);
      EXPECT_EQ(handed.error().message(), kNoSpace);
      EXPECT_TRUE(out.end_background_writes()) << "reported once";
    } else {
      out.append("after");
      const auto ended = out.end_background_writes();
      ASSERT_FALSE(ended);
      EXPECT_EQ(ended.error().message(), kNoSpace);
    }
    EXPECT_EQ(out.buffer(), "");
  }
  ::close(full);
}

TEST(Output, WithoutADescriptorEverythingStaysInTheBuffer) {
  Output out(-1);
  out.append("kept");
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(out.buffer(), "kept");
}

}  // namespace
}  // namespace hexlore
