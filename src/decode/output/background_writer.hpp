// A thread of its own that writes one buffer to a descriptor while the caller fills the next.
// Into a file or a pipe the system's copy of the bytes costs about as much as making them;
// done beside the work instead of after it, most of that cost is hidden.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace hexlore {

class BackgroundWriter {
 public:
  // The thread, or nullptr when the system has none to give (a tight memory limit, say).
  static std::unique_ptr<BackgroundWriter> start();

  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  // Waits for the write under way and ends the thread.
  ~BackgroundWriter();

  // Starts writing `bytes` to `fd`. They must stay as they are until wait() has returned; the
  // write before must have been waited for.
  void write(int fd, std::string_view bytes);

  // Waits until the write started last is done: 0, or the errno it failed with (given
  // once; the next wait gives 0).
  int wait();

 private:
  BackgroundWriter() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  int fd_ = -1;
  std::string_view bytes_;
  bool pending_ = false;  // a write has been handed over and is not done yet
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace hexlore
