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

TEST(Output, WithoutADescriptorEverythingStaysInTheBuffer) {
  Output out(-1);
  out.append("kept");
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(out.buffer(), "kept");
}

}  // namespace
}  // namespace hexlore
