#include "description/files/file_bytes.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "description/json/reader.hpp"
#include "support/fifo_feeder.hpp"

namespace silkmap::parsers {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSmallLimit = 256 * 1024;

class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file_bytes.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // A FIFO whose writer, on a thread of its own, writes `bytes` and closes it.
  std::string fifo_with(const std::string& bytes) {
    return fifos_.add((dir_ / ("fifo" + std::to_string(fifo_count_++))).string(), bytes);
  }

  void TearDownWriters() { fifos_.join(); }

  fs::path dir_;
  int fifo_count_ = 0;
  hexlore::testing::FifoFeeder fifos_;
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
  };
  const Case cases[] = {
      {"endless device", "/dev/zero", over, over},
      {"FIFO past the limit", fifo_with(std::string(kSmallLimit + 1, 'x')), over, ""},
      {"FIFO at the limit", fifo_with(std::string(kSmallLimit, 'x')), "read 262144", ""},
      {"FIFO past the limit, mapping asked for", fifo_with(big), "", over},
      {"regular file over the limit", write("big", big), "read 1048576", "read 1048576 mapped"},
      {"empty regular file", write("empty", ""), "read 0", "read 0"},
  };
  const auto read_limited = [](int fd) { return read_all(fd, kSmallLimit); };
  const auto map_limited = [](int fd) { return map_or_read(fd, kSmallLimit); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.read_all.empty()) {
      EXPECT_EQ(outcome(c.path, read_limited), c.read_all);
    }
    if (!c.map_or_read.empty()) {
      EXPECT_EQ(outcome(c.path, map_limited), c.map_or_read);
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
  Result<FileBytes> bytes = map_or_read(file.get());
  ASSERT_TRUE(bytes) << bytes.error().message();
  EXPECT_TRUE(bytes->mapped());
  EXPECT_EQ(bytes->view(), text);
  const Result<std::size_t> spaces = bytes->read([](std::string_view view) -> Result<std::size_t> {
    return static_cast<std::size_t>(std::count(view.begin(), view.end(), ' '));
  });
  ASSERT_TRUE(spaces);
  EXPECT_EQ(*spaces, 100'000u);
}

// Standard input after the shell has read part of it: the rest is what counts, so the file
// is read from where it stands instead of mapped from its start.
TEST_F(FileBytesTest, AFileReadFromItsMiddleIsReadFromThere) {
  const FileDescriptor file(
      ::open(write("pairs", "skipped\nkept\n").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::lseek(file.get(), 8, SEEK_SET), 8);
  Result<FileBytes> bytes = map_or_read(file.get());
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(bytes->mapped());
  EXPECT_EQ(bytes->view(), "kept\n");
}

// Reads every byte of the view, as a parse would.
Result<unsigned> checksum(std::string_view view) {
  unsigned sum = 0;
  for (const char c : view)
    sum += static_cast<unsigned char>(*static_cast<const volatile char*>(&c));
  return sum;
}

struct sigaction bus_action() {
  struct sigaction action {};
  ::sigaction(SIGBUS, nullptr, &action);
  return action;
}

// The file shrinks after it was mapped: its later pages are gone, and reading them raises
// SIGBUS. The guarded read turns that into an error and leaves SIGBUS as it found it. A cut
// inside the first page raises nothing (the rest of that page reads as zeros), and is the
// same error, not what the parse makes of the zeros.
TEST_F(FileBytesTest, AFileThatShrinksWhileReadIsAnErrorNotACrash) {
  const std::string document =
      R"({"name":"chip","peripherals":[["P",0,[["R",0,0,32,0,"Read",[]]]]]})" +
      std::string(1 << 20, ' ');
  const struct sigaction before = bus_action();

  for (const auto& [what, read] :
       std::vector<std::pair<std::string, std::function<Result<int>(const FileBytes&)>>>{
           {"checksum",
            [](const FileBytes& b) {
              return b.read([](std::string_view v) -> Result<int> {
                auto sum = checksum(v);
                return static_cast<int>(*sum);
              });
            }},
           {"parse",
            [](const FileBytes& b) {
              return b.read([](std::string_view v) -> Result<int> {
                auto hwio = parse_json(v);
                if (!hwio) return Unexpected(hwio.error());
                return static_cast<int>(hwio->peripherals.size());
              });
            }},
       }) {
    for (const off_t cut : {static_cast<off_t>(::sysconf(_SC_PAGESIZE)), off_t{100}}) {
      SCOPED_TRACE(what + " cut to " + std::to_string(cut));
      const FileDescriptor file(::open(write(what, document).c_str(), O_RDWR | O_CLOEXEC));
      Result<FileBytes> bytes = map_or_read(file.get());
      ASSERT_TRUE(bytes);
      ASSERT_TRUE(bytes->mapped());
      ASSERT_TRUE(read(*bytes));  // intact, the document reads in full
      ASSERT_EQ(::ftruncate(file.get(), cut), 0);
      const Result<int> result = read(*bytes);
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message(), kFileShrankError);
      EXPECT_EQ(bus_action().sa_handler, before.sa_handler);
    }
  }
}

// A SIGBUS that is not a fault of the guarded mapping still ends the process: one sent by
// someone, and a fault on another mapping whose file shrank.
TEST_F(FileBytesTest, OtherBusErrorsStillEndTheProcess) {
  const std::string path = write("chip.json", std::string(1 << 16, ' '));
  const std::string other_path = write("other", std::string(1 << 16, ' '));
  const auto dies = [&](const std::function<void()>& inside_guarded_read) {
    const pid_t child = ::fork();
    if (child == 0) {
      // A sanitizer's report of the signal is not for the test's log.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      Result<FileBytes> bytes = map_or_read(file.get());
      if (!bytes || !bytes->mapped()) ::_exit(3);
      const Result<int> result = bytes->read([&](std::string_view) -> Result<int> {
        inside_guarded_read();
        return 0;
      });
      ::_exit(result ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Killed by SIGBUS, or ended by a sanitizer's own report of it: not a normal return.
    return !(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) >= 3));
  };
  EXPECT_TRUE(dies([] { ::raise(SIGBUS); }));
  EXPECT_TRUE(dies([&] {
    const int fd = ::open(other_path.c_str(), O_RDWR | O_CLOEXEC);
    auto* other =
        static_cast<const volatile char*>(::mmap(nullptr, 1 << 16, PROT_READ, MAP_SHARED, fd, 0));
    if (::ftruncate(fd, 0) != 0) ::_exit(5);
    (void)other[1 << 15];
  }));
}

}  // namespace
}  // namespace silkmap::parsers
