#include "bus_error_guard.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "description/json/reader.hpp"
#include "support/temp_dir.hpp"

namespace hexlore {
namespace {

namespace fs = std::filesystem;

using silkmap::parsers::FileBytes;
using silkmap::parsers::FileDescriptor;
using silkmap::parsers::kFileShrankError;
using silkmap::parsers::map_or_read;
using silkmap::parsers::parse_json;
using silkmap::parsers::Result;
using silkmap::parsers::Unexpected;

class BusErrorGuardTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    return dir_.write(name, bytes);
  }

  hexlore::testing::TempDir dir_{"bus_error_guard"};
};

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
TEST_F(BusErrorGuardTest, AFileThatShrinksWhileReadIsAnErrorNotACrash) {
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
      BusErrorGuard guard;
      Result<FileBytes> bytes = map_or_read(file.get(), &guard);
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
TEST_F(BusErrorGuardTest, OtherBusErrorsStillEndTheProcess) {
  const std::string path = write("chip.json", std::string(1 << 16, ' '));
  const std::string other_path = write("other", std::string(1 << 16, ' '));
  const auto dies = [&](const std::function<void()>& inside_guarded_read) {
    const pid_t child = ::fork();
    if (child == 0) {
      // A sanitizer's report of the signal is not for the test's log.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      BusErrorGuard guard;
      Result<FileBytes> bytes = map_or_read(file.get(), &guard);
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
}  // namespace hexlore
