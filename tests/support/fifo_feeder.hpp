// FIFOs for tests of readers that cannot know their input's size in advance: each FIFO is
// filled by a thread of its own once a reader opens it.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace hexlore::testing {

class FifoFeeder {
 public:
  FifoFeeder() = default;
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;
  ~FifoFeeder() { join(); }

  // Makes a FIFO at `path` whose writer writes `bytes` and closes it. The writer gives up
  // quietly once the reader has gone: SIGPIPE is blocked on its thread and dropped with it.
  // Gives `path`; a FIFO that cannot be made is a test failure.
  std::string add(const std::string& path, std::string bytes);

  // Waits for every writer to finish.
  void join();

 private:
  std::vector<std::thread> writers_;
};

}  // namespace hexlore::testing
