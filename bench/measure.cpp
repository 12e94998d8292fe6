// measure: runs a command several times as a whole process and prints, on one line, the
// median wall time in seconds, the peak resident memory and the peak private (anonymous)
// memory in KiB:
//
//   measure [--runs N] [--stdout null|pipe|PATH] [--memory] -- COMMAND [ARGS...]
//
// One untimed run comes first, so that the files are in the page cache for every timed one.
// An output file is opened, and emptied of the run before, ahead of the clock: freeing the
// pages of the last run's output is no cost of the command. Standard input is /dev/null.
// With --stdout pipe the output goes into a pipe that this program drains as a reader would.
// Memory is taken from one more run, traced so that it stops just before it exits: its
// anonymous memory is sampled while it runs and read once more at that stop, when everything
// it allocated is still there. Without --memory the two memory columns are "-". A command
// that fails fails the measurement.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Options {
  int runs = 5;
  std::string out = "null";
  bool memory = false;
  std::vector<char*> command;
};

double now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "measure: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// The child's standard output; -1 for a pipe, whose ends are in `pipe_ends`.
int open_output(const std::string& out) {
  if (out == "pipe") return -1;
  const std::string path = out == "null" ? "/dev/null" : out;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) die(path);
  return fd;
}

// Starts the command with `out` (from open_output) as its standard output, and closes it.
pid_t start(const Options& options, bool traced, int out, int& pipe_reader) {
  int pipe_ends[2] = {-1, -1};
  if (out < 0) {
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) die("pipe");
    out = pipe_ends[1];
  }
  const pid_t child = ::fork();
  if (child < 0) die("fork");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0) _exit(126);
    if (traced) ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execvp(options.command[0], options.command.data());
    _exit(127);
  }
  ::close(out);
  pipe_reader = pipe_ends[0];
  return child;
}

// RssAnon of a running process, in KiB; 0 once it is gone.
long private_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return 0;
}

void check_status(int status) {
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measure: the command failed (status %d)\n", status);
    std::exit(1);
  }
}

double timed_run(const Options& options) {
  int reader = -1;
  const int out = open_output(options.out);
  const double begin = now();
  const pid_t child = start(options, false, out, reader);
  if (reader >= 0) {
    static char sink[1 << 16];
    while (::read(reader, sink, sizeof sink) > 0) {
    }
    ::close(reader);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) die("waitpid");
  const double seconds = now() - begin;
  check_status(status);
  return seconds;
}

struct Memory {
  long peak_rss_kib = 0;
  long peak_private_kib = 0;
};

Memory traced_run(const Options& options) {
  int reader = -1;
  const pid_t child = start(options, true, open_output("null"), reader);
  int status = 0;
  // Stopped at the exec.
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) die("trace");
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
  ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
  Memory memory;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
    if (done == 0) {
      memory.peak_private_kib = std::max(memory.peak_private_kib, private_kib(child));
      const timespec pause{0, 200'000};
      ::nanosleep(&pause, nullptr);
      continue;
    }
    if (done != child) die("wait4");
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int forward = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      memory.peak_private_kib = std::max(memory.peak_private_kib, private_kib(child));
    } else {
      forward = WSTOPSIG(status);
    }
    ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(forward)));
  }
  check_status(status);
  memory.peak_rss_kib = usage.ru_maxrss;
  return memory;
}

Options read_options(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string option = argv[i];
    if (option == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--stdout" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (option == "--memory") {
      options.memory = true;
    } else {
      std::fprintf(stderr, "measure: unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  for (++i; i < argc; ++i) options.command.push_back(argv[i]);
  if (options.command.empty()) {
    std::fprintf(stderr,
                 "usage: measure [--runs N] [--stdout null|pipe|PATH] [--memory] -- COMMAND...\n");
    std::exit(2);
  }
  options.command.push_back(nullptr);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = read_options(argc, argv);
  std::vector<double> times;
  timed_run(options);
  for (int run = 0; run < options.runs; ++run) times.push_back(timed_run(options));
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  const double median =
      times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
  if (options.memory) {
    const Memory memory = traced_run(options);
    std::printf("%.6f %ld %ld\n", median, memory.peak_rss_kib, memory.peak_private_kib);
  } else {
    std::printf("%.6f - -\n", median);
  }
  return 0;
}
