#include "run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hexlore::testing {

Invocation& Invocation::set_env(const std::string& name, const std::string& value) {
  std::string prefix = name + "=";
  std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(prefix); });
  env.push_back(prefix + value);
  return *this;
}

Invocation& Invocation::with_path() {
  const char* path = std::getenv("PATH");
  return set_env("PATH", path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

Invocation& Invocation::with_input(std::string bytes) {
  input = std::move(bytes);
  return *this;
}

Invocation& Invocation::on_terminal(Terminal pty) {
  terminal = pty;
  return *this;
}

Invocation& Invocation::stdout_to(std::string path) {
  stdout_path = std::move(path);
  return *this;
}

namespace {

using Clock = std::chrono::steady_clock;

// A pipe whose two ends are closed when it goes out of scope; -1 marks an end not in use.
struct Pipe {
  int read = -1;
  int write = -1;

  bool open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  ~Pipe() {
    close_end(read);
    close_end(write);
  }
  static void close_end(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Everything the child needs, built before the fork: after it only async-signal-safe calls
// are allowed.
struct ChildPlan {
  std::vector<std::string> argv_storage;
  std::vector<char*> argv;
  std::vector<char*> envp;
  const char* file = nullptr;  // the program to run; argv[0] is the name it runs under
  const char* stdout_path = nullptr;
  bool own_session = true;  // no terminal: a new session, so no controlling terminal
  int stdin_fd = -1;        // -1: /dev/null, unless standard input is the terminal
  bool stdin_on_terminal = false;
  int stdout_fd = -1;  // -1: leave as it is (the terminal)
  int stderr_fd = -1;
  bool job_control = false;
  rlim_t address_space_limit = RLIM_INFINITY;
};

void write_all_raw(int fd, const char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t written = ::write(fd, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

[[noreturn]] void fail_in_child(const char* what) {
  const char* reason = strerror(errno);
  write_all_raw(STDERR_FILENO, "run: ");
  write_all_raw(STDERR_FILENO, what);
  write_all_raw(STDERR_FILENO, ": ");
  write_all_raw(STDERR_FILENO, reason);
  write_all_raw(STDERR_FILENO, "\n");
  _exit(127);
}

[[noreturn]] void exec_child(const ChildPlan& plan) {
  // Dispositions and masks survive exec; give the child the defaults a shell would.
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (plan.own_session) setsid();

  if (plan.stderr_fd >= 0 && dup2(plan.stderr_fd, STDERR_FILENO) < 0) fail_in_child("stderr");
  if (plan.stdin_fd >= 0) {
    if (dup2(plan.stdin_fd, STDIN_FILENO) < 0) fail_in_child("stdin");
  } else if (!plan.stdin_on_terminal) {
    int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) fail_in_child("/dev/null");
  }
  if (plan.stdout_path != nullptr) {
    int file = ::open(plan.stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) fail_in_child(plan.stdout_path);
    if (dup2(file, STDOUT_FILENO) < 0) fail_in_child("stdout");
  } else if (plan.stdout_fd >= 0 && dup2(plan.stdout_fd, STDOUT_FILENO) < 0) {
    fail_in_child("stdout");
  }
  // Whatever else is open here, inherited from the test process or opened above for the
  // redirections, is nothing the child should hold: it could keep a pipe from closing.
  close_range(3, ~0U, 0);
  if (plan.address_space_limit != RLIM_INFINITY) {
    const rlimit limit{plan.address_space_limit, plan.address_space_limit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) fail_in_child("setrlimit");
  }
  execve(plan.file, plan.argv.data(), plan.envp.data());
  fail_in_child(plan.file);
}

// The parent a shell would be: the child runs as a job in a process group of its own that
// has the terminal, and this process ends as the job ends. Cores are off, so that a job
// ended by SIGQUIT leaves no file behind.
[[noreturn]] void run_as_job(const ChildPlan& plan) {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const pid_t job = fork();
  if (job < 0) fail_in_child("fork");
  if (job == 0) {
    setpgid(0, 0);
    // A group not yet in front takes the terminal only with SIGTTOU held back.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    if (tcsetpgrp(STDIN_FILENO, getpid()) != 0) fail_in_child("tcsetpgrp");
    exec_child(plan);
  }
  setpgid(job, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) fail_in_child("waitpid");
  }
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    signal(signal_number, SIG_DFL);
    sigset_t just_that;
    sigemptyset(&just_that);
    sigaddset(&just_that, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_that, nullptr);
    raise(signal_number);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what is there; false once the other side is gone (EOF, or EIO on a terminal whose
// last user has closed it).
bool drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Writes as much of `pending` as the descriptor takes now; false when it cannot take any more.
bool feed(int fd, std::string& pending) {
  while (!pending.empty()) {
    ssize_t written = ::write(fd, pending.data(), pending.size());
    if (written > 0) {
      pending.erase(0, static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    return written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

// Whether the terminal's modes are as they were at the start; on a pty master the modes read
// are those of the slave. Empty when they cannot be read.
std::optional<bool> modes_match(int master, const termios& start) {
  termios now{};
  if (master < 0 || tcgetattr(master, &now) != 0) return std::nullopt;
  return now.c_iflag == start.c_iflag && now.c_oflag == start.c_oflag &&
         now.c_cflag == start.c_cflag && now.c_lflag == start.c_lflag;
}

// Whether /proc shows `pid` stopped within a few seconds.
bool wait_until_stopped(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  while (Clock::now() < deadline) {
    char buffer[512] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    // "pid (name) state ...": the name may hold anything, so the state follows the last ")".
    const char* name_end = got > 0 ? std::strrchr(buffer, ')') : nullptr;
    if (name_end != nullptr && name_end[1] == ' ' && (name_end[2] == 'T' || name_end[2] == 't')) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The exchange with a running child: feeding its input, collecting its output, typing the
// terminal steps, until every output stream has closed or the time is up.
class Session {
 public:
  Session(const Invocation& invocation, RunResult& result, pid_t child, const termios& start)
      : invocation_(invocation), result_(result), child_(child), start_(start) {}
  ~Session() { close_stdin(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void add_output(int fd, std::string* into) { outputs_.push_back({fd, into}); }
  void set_stdin(int fd, std::string bytes) {
    stdin_fd_ = fd;
    stdin_pending_ = std::move(bytes);
  }
  void set_terminal(int fd, std::string typed) {
    terminal_fd_ = fd;
    terminal_pending_ = std::move(typed);
    add_output(fd, &result_.terminal);
  }

  // False when the deadline passed first.
  bool pump(Clock::time_point deadline) {
    if (stdin_fd_ >= 0) set_nonblocking(stdin_fd_);
    for (const auto& output : outputs_) set_nonblocking(output.fd);
    if (stdin_fd_ >= 0 && stdin_pending_.empty()) input_written();
    type_ready_steps();

    while (!outputs_.empty()) {
      std::vector<pollfd> fds;
      for (const auto& output : outputs_) {
        short events = POLLIN;
        if (output.fd == terminal_fd_ && !terminal_pending_.empty()) events |= POLLOUT;
        fds.push_back({output.fd, events, 0});
      }
      if (stdin_fd_ >= 0 && !stdin_pending_.empty()) fds.push_back({stdin_fd_, POLLOUT, 0});

      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      handle(fds);
    }
    return true;
  }

 private:
  struct Output {
    int fd;
    std::string* into;
  };

  void handle(const std::vector<pollfd>& fds) {
    for (const pollfd& ready : fds) {
      if (ready.revents == 0) continue;
      if (ready.fd == stdin_fd_) {
        if (!feed(stdin_fd_, stdin_pending_)) {
          close_stdin();
        } else if (stdin_pending_.empty()) {
          input_written();
        }
        continue;
      }
      if ((ready.revents & POLLOUT) != 0 && ready.fd == terminal_fd_) {
        if (!feed(terminal_fd_, terminal_pending_)) terminal_pending_.clear();
      }
      if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) read_output(ready.fd);
    }
    type_ready_steps();
  }

  void read_output(int fd) {
    for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
      if (it->fd != fd) continue;
      if (!drain(fd, *it->into)) outputs_.erase(it);
      return;
    }
  }

  // The end of the input: the child reads EOF.
  void close_stdin() { Pipe::close_end(stdin_fd_); }
  void input_written() {
    if (!invocation_.keep_input_open) close_stdin();
  }

  void type_ready_steps() {
    const auto& steps = invocation_.steps;
    while (next_step_ < steps.size()) {
      auto found = result_.terminal.find(steps[next_step_].wait_for, search_from_);
      if (found == std::string::npos) return;
      search_from_ = found + steps[next_step_].wait_for.size();
      if (steps[next_step_].signal != 0) send_signal(steps[next_step_].signal);
      terminal_pending_ += steps[next_step_].send;
      ++next_step_;
    }
  }

  // Under job control the child is the process group in front on the terminal.
  pid_t signal_target() const {
    if (invocation_.terminal && invocation_.terminal->job_control && terminal_fd_ >= 0) {
      const pid_t group = tcgetpgrp(terminal_fd_);
      if (group > 0) return group;
    }
    return child_;
  }

  void send_signal(int signal_number) {
    const pid_t target = signal_target();
    kill(target == child_ ? target : -target, signal_number);
    if (signal_number != SIGTSTP && signal_number != SIGTTIN && signal_number != SIGTTOU &&
        signal_number != SIGSTOP) {
      return;
    }
    const bool stopped = wait_until_stopped(target);
    const std::optional<bool> restored = modes_match(terminal_fd_, start_);
    result_.restored_while_stopped.push_back(stopped && restored.value_or(false));
  }

  const Invocation& invocation_;
  RunResult& result_;
  pid_t child_;
  termios start_;

  std::vector<Output> outputs_;
  int stdin_fd_ = -1;
  std::string stdin_pending_;
  int terminal_fd_ = -1;
  std::string terminal_pending_;
  std::size_t next_step_ = 0;
  std::size_t search_from_ = 0;
};

void record_status(int status, RunResult& result) {
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// Waits for the child until the deadline, then kills it.
void reap(pid_t pid, Clock::time_point deadline, RunResult& result) {
  int status = 0;
  while (Clock::now() < deadline) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return record_status(status, result);
    if (done < 0 && errno != EINTR) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.timed_out = true;
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  record_status(status, result);
}

void escape_for_display(std::ostream& os, const std::string& text) {
  for (unsigned char c : text) {
    if (c == '\n' || (c >= 0x20 && c < 0x7f) || c >= 0x80) {
      os << static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      os << hex;
    }
  }
}

}  // namespace

RunResult run(const Invocation& invocation) {
  // A child that stops reading its input must not end the test process with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  const std::optional<Terminal>& pty = invocation.terminal;
  bool stdin_on_terminal = pty && pty->in;
  bool stdout_captured = !invocation.stdout_path && !(pty && pty->out);
  bool stderr_captured = !(pty && pty->err);
  bool stdin_piped = invocation.input.has_value() && !stdin_on_terminal;

  Pipe in, out, err;
  if ((stdin_piped && !in.open()) || (stdout_captured && !out.open()) ||
      (stderr_captured && !err.open())) {
    result.exit_code = 127;
    result.err = std::string("run: pipe: ") + std::strerror(errno) + "\n";
    return result;
  }

  ChildPlan plan;
  plan.file = invocation.program.c_str();
  plan.argv_storage.push_back(invocation.argv0.value_or(invocation.program));
  for (const auto& arg : invocation.args) plan.argv_storage.push_back(arg);
  for (auto& arg : plan.argv_storage) plan.argv.push_back(arg.data());
  plan.argv.push_back(nullptr);
  std::vector<std::string> env_storage = invocation.env;
  for (auto& entry : env_storage) plan.envp.push_back(entry.data());
  plan.envp.push_back(nullptr);
  plan.stdout_path = invocation.stdout_path ? invocation.stdout_path->c_str() : nullptr;
  plan.own_session = !pty.has_value();
  plan.stdin_fd = in.read;
  plan.stdin_on_terminal = stdin_on_terminal;
  plan.stdout_fd = out.write;
  plan.stderr_fd = err.write;
  plan.job_control = pty && pty->job_control;
  if (invocation.address_space_limit) {
    plan.address_space_limit = static_cast<rlim_t>(*invocation.address_space_limit);
  }

  int master = -1;
  int slave = -1;
  termios start{};
  if (pty) {
    winsize size{};
    size.ws_col = pty->columns;
    size.ws_row = pty->rows;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0 || tcgetattr(master, &start) != 0) {
      result.exit_code = 127;
      result.err = std::string("run: openpty: ") + std::strerror(errno) + "\n";
      Pipe::close_end(master);
      Pipe::close_end(slave);
      return result;
    }
  }
  pid_t pid = fork();
  if (pid < 0) {
    result.exit_code = 127;
    result.err = std::string("run: fork: ") + std::strerror(errno) + "\n";
    Pipe::close_end(master);
    Pipe::close_end(slave);
    return result;
  }
  if (pid == 0) {
    if (slave >= 0) {
      ::close(master);
      if (login_tty(slave) != 0) fail_in_child("login_tty");
    }
    if (plan.job_control) run_as_job(plan);
    exec_child(plan);
  }
  Pipe::close_end(slave);

  Pipe::close_end(in.read);
  Pipe::close_end(out.write);
  Pipe::close_end(err.write);

  auto deadline = Clock::now() + invocation.timeout;
  Session session(invocation, result, pid, start);
  if (stdout_captured) session.add_output(out.read, &result.out);
  if (stderr_captured) session.add_output(err.read, &result.err);
  if (stdin_piped) {
    session.set_stdin(in.write, *invocation.input);
    in.write = -1;  // the session closes it once the input is written
  }
  if (master >= 0) {
    session.set_terminal(master, stdin_on_terminal ? invocation.input.value_or("") : "");
  }
  bool finished = session.pump(deadline);
  if (!finished) deadline = Clock::now();  // kill at once
  reap(pid, deadline, result);
  if (master >= 0) {
    result.terminal_restored = modes_match(master, start);
    ::close(master);
  }
  return result;
}

std::string on_terminal(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

std::ostream& operator<<(std::ostream& os, const RunResult& result) {
  if (result.timed_out) os << "timed out and killed; ";
  if (result.signal != 0) {
    os << "killed by signal " << result.signal;
  } else {
    os << "exit code " << result.exit_code;
  }
  os << "\n--- stdout ---\n";
  escape_for_display(os, result.out);
  os << "\n--- stderr ---\n";
  escape_for_display(os, result.err);
  if (result.terminal_restored.has_value() && !*result.terminal_restored)
    os << "\nterminal left in other modes than at the start";
  if (!result.terminal.empty()) {
    os << "\n--- terminal ---\n";
    escape_for_display(os, result.terminal);
  }
  return os << "\n";
}

}  // namespace hexlore::testing
