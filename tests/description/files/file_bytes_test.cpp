#include "description/files/file_bytes.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "support/fifo_feeder.hpp"
#include "support/temp_dir.hpp"

namespace silkmap::parsers {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSmallLimit = 256 * 1024;

class FileBytesTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    return dir_.write(name, bytes);
  }

  // A FIFO whose writer, on a thread of its own, writes `bytes` and closes it.
  std::string fifo_with(const std::string& bytes) {
    return fifos_.add((dir_ / ("fifo" + std::to_string(fifo_count_++))).string(), bytes);
  }

  void TearDownWriters() { fifos_.join(); }

  hexlore::testing::TempDir dir_{"file_bytes"};
  int fifo_count_ = 0;
  hexlore::testing::FifoFeeder fifos_;
};

// Records what it is asked to watch, and reports a replaced page when told to.
class RecordingGuard final : public MappingGuard {
 public:
  void watch(const char* begin, std::size_t size) override {
    begin_ = begin;
    size_ = size;
    ++watches;
    watching = true;
  }
  bool stop_watching() override {
    watching = false;
    return fault;
  }
  std::string_view watched() const { return {begin_, size_}; }

  bool fault = false;
  bool watching = false;
  int watches = 0;

 private:
  const char* begin_ = nullptr;
  std::size_t size_ = 0;
};

// What the reader makes of a path, opened as the tools open it.
std::string outcome(const std::string& path, const std::function<Result<FileBytes>(int)>& reader) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return "not opened";
  Result<FileBytes> bytes = reader(file.get());
  if (!bytes) return bytes.error().message();
  return "read " + std::to_string(bytes->view().size()) + (bytes->mapped() ? " mapped" : "");
}

// Input of unknown size stops one byte past the limit with the error naming it; exactly the
// limit is still read. A regular file is read, or mapped, whatever its size.
TEST_F(FileBytesTest, OnlyInputOfUnknownSizeIsBounded) {
  const std::string over = "Input of unknown size is larger than the limit of 256 KiB";
  const std::string big = std::string(4 * kSmallLimit, 'x');
  struct Case {
    std::string what;
    std::string path;
    std::string read_all;
    std::string map_or_read;
    std::string unguarded;  // map_or_read without a guard
  };
  const Case cases[] = {
      {"endless device", "/dev/zero", over, over, over},
      {"FIFO past the limit", fifo_with(std::string(kSmallLimit + 1, 'x')), over, "", ""},
      {"FIFO at the limit", fifo_with(std::string(kSmallLimit, 'x')), "read 262144", "", ""},
      {"FIFO past the limit, mapping asked for", fifo_with(big), "", over, ""},
      {"regular file over the limit", write("big", big), "read 1048576", "read 1048576 mapped",
       "read 1048576"},
      {"empty regular file", write("empty", ""), "read 0", "read 0", "read 0"},
  };
  RecordingGuard guard;
  const auto read_limited = [](int fd) { return read_all(fd, kSmallLimit); };
  const auto map_limited = [&](int fd) { return map_or_read(fd, &guard, kSmallLimit); };
  const auto unguarded = [](int fd) { return map_or_read(fd, nullptr, kSmallLimit); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.read_all.empty()) {
      EXPECT_EQ(outcome(c.path, read_limited), c.read_all);
    }
    if (!c.map_or_read.empty()) {
      EXPECT_EQ(outcome(c.path, map_limited), c.map_or_read);
    }
    if (!c.unguarded.empty()) {
      EXPECT_EQ(outcome(c.path, unguarded), c.unguarded);
    }
  }
  TearDownWriters();
}

TEST_F(FileBytesTest, TheLimitIsNamedInItsLargestWholeUnit) {
  EXPECT_EQ(unsized_input_error(kUnsizedInputLimit),
            "Input of unknown size is larger than the limit of 4 GiB");
  EXPECT_EQ(unsized_input_error(1536),
            "Input of unknown size is larger than the limit of 1536 bytes");
  EXPECT_EQ(unsized_input_error(3u << 20),
            "Input of unknown size is larger than the limit of 3 MiB");
}

TEST_F(FileBytesTest, AMappedFileShowsItsBytes) {
  const std::string text = "{\"name\":\"chip\"}\n" + std::string(100'000, ' ');
  const FileDescriptor file(::open(write("chip.json", text).c_str(), O_RDONLY | O_CLOEXEC));
  RecordingGuard guard;
  Result<FileBytes> bytes = map_or_read(file.get(), &guard);
  ASSERT_TRUE(bytes) << bytes.error().message();
  EXPECT_TRUE(bytes->mapped());
  EXPECT_EQ(bytes->view(), text);
  const Result<std::size_t> spaces = bytes->read([](std::string_view view) -> Result<std::size_t> {
    return static_cast<std::size_t>(std::count(view.begin(), view.end(), ' '));
  });
  ASSERT_TRUE(spaces);
  EXPECT_EQ(*spaces, 100'000u);
  EXPECT_EQ(guard.watched().data(), bytes->view().data());
  EXPECT_EQ(guard.watched().size(), text.size());
  EXPECT_FALSE(guard.watching);
}

// Standard input after the shell has read part of it: the rest is what counts, so the file
// is read from where it stands instead of mapped from its start.
TEST_F(FileBytesTest, AFileReadFromItsMiddleIsReadFromThere) {
  const FileDescriptor file(
      ::open(write("pairs", "skipped\nkept\n").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::lseek(file.get(), 8, SEEK_SET), 8);
  RecordingGuard guard;
  Result<FileBytes> bytes = map_or_read(file.get(), &guard);
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(bytes->mapped());
  EXPECT_EQ(bytes->view(), "kept\n");
}

// The file shrinks after it was mapped. Whether the guard had to replace a page or the cut
// fell inside one and no fault came, the read is the error, not what the reader made of the
// bytes; the guard watched the mapping for the time of the read and no longer.
TEST_F(FileBytesTest, AShrunkenFileIsAnErrorWhateverTheReaderMadeOfIt) {
  const std::string text = std::string(100'000, 'x');
  struct Case {
    std::string what;
    bool fault;
    off_t cut_to;
  };
  for (const Case& c :
       {Case{"fault replaced a page", true, 100'000}, Case{"cut inside a page", false, 100}}) {
    SCOPED_TRACE(c.what);
    const FileDescriptor file(::open(write("chip.json", text).c_str(), O_RDWR | O_CLOEXEC));
    RecordingGuard guard;
    Result<FileBytes> bytes = map_or_read(file.get(), &guard);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(bytes->mapped());
    ASSERT_EQ(::ftruncate(file.get(), c.cut_to), 0);
    guard.fault = c.fault;
    bool watched_while_read = false;
    const Result<int> result = bytes->read([&](std::string_view) -> Result<int> {
      watched_while_read = guard.watching;
      return 1;
    });
    EXPECT_TRUE(watched_while_read);
    EXPECT_FALSE(guard.watching);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), kFileShrankError);
  }
}

// A read that throws leaves the mapping unwatched all the same.
TEST_F(FileBytesTest, AReaderThatThrowsStopsTheWatch) {
  const FileDescriptor file(
      ::open(write("chip.json", std::string(10'000, ' ')).c_str(), O_RDONLY | O_CLOEXEC));
  RecordingGuard guard;
  Result<FileBytes> bytes = map_or_read(file.get(), &guard);
  ASSERT_TRUE(bytes && bytes->mapped());
  EXPECT_THROW((void)bytes->read([](std::string_view) -> Result<int> { throw std::bad_alloc(); }),
               std::bad_alloc);
  EXPECT_EQ(guard.watches, 1);
  EXPECT_FALSE(guard.watching);
}

}  // namespace
}  // namespace silkmap::parsers
