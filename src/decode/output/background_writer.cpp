#include "decode/output/background_writer.hpp"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <utility>

#include "decode/output/output.hpp"

namespace hexlore {

std::unique_ptr<BackgroundWriter> BackgroundWriter::start() {
  std::unique_ptr<BackgroundWriter> writer(new BackgroundWriter);
  // The thread takes the signals the tool handles (an interrupt, a resized window) nowhere
  // but on the main thread, as before it existed. A write into a closed pipe still raises
  // SIGPIPE on the thread that made it, which ends the process as it always did.
  sigset_t blocked;
  sigset_t before;
  sigfillset(&blocked);
  sigdelset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  try {
    writer->thread_ = std::thread([raw = writer.get()] { raw->run(); });
  } catch (const std::system_error&) {
    writer.reset();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return writer;
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWriter::write(int fd, std::string_view bytes) {
  {
    const std::lock_guard lock(mutex_);
    fd_ = fd;
    bytes_ = bytes;
    pending_ = true;
    error_ = 0;
  }
  changed_.notify_all();
}

int BackgroundWriter::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_; });
  return std::exchange(error_, 0);
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    const int fd = fd_;
    const std::string_view bytes = bytes_;
    lock.unlock();
    const int error = write_all(fd, bytes);
    lock.lock();
    error_ = error;
    pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace hexlore
