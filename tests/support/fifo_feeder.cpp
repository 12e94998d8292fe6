/*
 * Starts one thread per FIFO to write its bytes, so the test's own thread stays free to run the
 * reader.
 */
#include "support/fifo_feeder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace hexlore::testing {

namespace {

void write_and_close(const std::string& path, const std::string& bytes) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  // Blocks until a reader opens the FIFO, so a FIFO nobody opens would keep `join` waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

std::string FifoFeeder::add(const std::string& path, std::string bytes) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  // The thread holds its own copies of path and bytes, which the caller's need not outlive.
  writers_.emplace_back([path, bytes = std::move(bytes)] { write_and_close(path, bytes); });
  return path;
}

void FifoFeeder::join() {
  for (std::thread& writer : writers_) writer.join();
  // Joined threads cannot be joined again; the emptied list lets the destructor call this after a
  // test has.
  writers_.clear();
}

}  // namespace hexlore::testing
