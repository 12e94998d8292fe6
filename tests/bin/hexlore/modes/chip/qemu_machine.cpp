#include "qemu_machine.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>
#include <utility>

#include "image_bytes.hpp"

namespace hexlore::testing {

namespace {

using namespace std::chrono_literals;

// A socket listening on 127.0.0.1 at a port of the system's choosing, and the port; fd -1
// when there is none. It is QEMU's from the start, so that no other process can take the
// port between its choice and QEMU's start.
struct Listener {
  int fd = -1;
  std::uint16_t port = 0;
};

Listener listen_on_a_free_port() {
  Listener listener{::socket(AF_INET, SOCK_STREAM, 0), 0};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener.fd < 0 ||
      ::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.fd, 4) != 0 ||
      ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener.fd >= 0) ::close(listener.fd);
    return {};
  }
  listener.port = ntohs(address.sin_port);
  return listener;
}

// The descriptor QEMU is handed its gdb server's socket at.
constexpr int kServerFd = 3;

}  // namespace

std::string counting_image() {
  std::string image;
  put_word(image, 0x20008000);  // initial stack pointer
  put_word(image, 0x00000009);  // reset: 0x8, in Thumb state
  // 0x08
  put_half(image, 0x4805);  // ldr  r0, [pc, #20]    @ 0x20: the counter's address
  put_half(image, 0x4b06);  // ldr  r3, [pc, #24]    @ 0x24: TIMER0
  put_half(image, 0x2200);  // movs r2, #0
  put_half(image, 0x43d2);  // mvns r2, r2           @ 0xffffffff
  put_half(image, 0x609a);  // str  r2, [r3, #8]     @ RELOAD
  put_half(image, 0x605a);  // str  r2, [r3, #4]     @ VALUE
  put_half(image, 0x2201);  // movs r2, #1
  put_half(image, 0x601a);  // str  r2, [r3, #0]     @ CTRL: enabled
  put_half(image, 0x2100);  // movs r1, #0
  // 0x1a: the loop
  put_half(image, 0x3101);  // adds r1, #1
  put_half(image, 0x6001);  // str  r1, [r0]
  put_half(image, 0xe7fc);  // b    0x1a
  // 0x20
  while (image.size() < 0x20) image += '\0';
  put_word(image, kCounterAddress);
  put_word(image, 0x40000000);
  return image;
}

std::optional<std::string> QemuMachine::unavailable() {
  for (const char* program : {"qemu-system-arm", "gdb-multiarch"}) {
    if (!find_program(program)) {
      return std::string(program) + " is not installed (scripts/install-deps installs it)";
    }
  }
  return std::nullopt;
}

QemuMachine::QemuMachine(Start start) : QemuMachine(counting_image(), start) {}

QemuMachine::QemuMachine(const std::string& image, Start start) : QemuMachine(image, {}, start) {}

QemuMachine::QemuMachine(const std::string& image, std::vector<std::string> arguments, Start start)
    : arguments_(std::move(arguments)) {
  if (!dir_.ok()) return;
  std::ofstream(dir_.path() / "image.bin", std::ios::binary) << image;
  if (launch(start) && start == Start::Running) wait_for_the_image();
}

void QemuMachine::wait_for_the_image() {
  // Until the loop has counted, the timer may not have been set up either. The bound is for
  // a machine that never gets there; a loaded one may be slow to.
  for (auto waited = 0ms; waited < 30s; waited += 50ms) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      log_ = read_file((dir_.path() / "qemu.log").string());
      pid_ = -1;
      port_ = 0;
      return;
    }
    const auto words = gdb_words({kCounterAddress});
    if (words && words->front() && *words->front() != 0) return;
    std::this_thread::sleep_for(50ms);
  }
}

bool QemuMachine::launch(Start start) {
  const std::optional<std::string> qemu = find_program("qemu-system-arm");
  if (!qemu) return false;
  const Listener listener = listen_on_a_free_port();
  if (listener.fd < 0) return false;
  const std::string image = (dir_.path() / "image.bin").string();
  const std::string log = (dir_.path() / "qemu.log").string();
  // nodelay as QEMU's own tcp form of -gdb has it: without it each of gdb's exchanges waits
  // on the kernel's coalescing of small packets.
  const std::string server =
      "socket,id=gdb,fd=" + std::to_string(kServerFd) + ",server=on,wait=off,nodelay=on";
  std::vector<std::string> args = {*qemu,      "-M",   "mps2-an385", "-kernel",     image,
                                   "-chardev", server, "-gdb",       "chardev:gdb", "-nographic",
                                   "-monitor", "none", "-serial",    "none",        "-nodefaults"};
  if (start == Start::Halted) args.push_back("-S");
  args.insert(args.end(), arguments_.begin(), arguments_.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::dup2(listener.fd, kServerFd);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(listener.fd);
  if (pid_ < 0) return false;
  // Connections wait in the listener's backlog until QEMU takes them.
  port_ = listener.port;
  return true;
}

QemuMachine::~QemuMachine() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

std::optional<std::vector<std::optional<std::uint32_t>>> QemuMachine::gdb_words(
    const std::vector<std::uint32_t>& addresses) const {
  const std::optional<std::string> gdb = find_program("gdb-multiarch");
  if (!gdb) return std::nullopt;
  std::vector<std::string> args = {
      "-nx", "-batch", "-ex", "set architecture armv7-m", "-ex", "target remote " + remote()};
  for (const std::uint32_t address : addresses) {
    args.push_back("-ex");
    args.push_back("x/1xw " + std::to_string(address));
  }
  const RunResult result = run(tool(*gdb, args));
  if (result.exit_code != 0) return std::nullopt;
  std::vector<std::optional<std::uint32_t>> words;
  const std::string text = result.out + result.err;
  for (const std::uint32_t address : addresses) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "0x%x:", address);
    const std::regex word(std::string("(^|\n)") + prefix + "\\s+0x([0-9a-f]+)");
    std::smatch match;
    if (std::regex_search(text, match, word)) {
      words.emplace_back(static_cast<std::uint32_t>(std::stoul(match[2], nullptr, 16)));
    } else {
      words.emplace_back(std::nullopt);
    }
  }
  return words;
}

std::optional<std::uint32_t> QemuMachine::gdb_program_counter() const {
  const std::optional<std::string> gdb = find_program("gdb-multiarch");
  if (!gdb) return std::nullopt;
  const RunResult result =
      run(tool(*gdb, {"-nx", "-batch", "-ex", "set architecture armv7-m", "-ex",
                      "target remote " + remote(), "-ex", "p/x $pc", "-ex", "disconnect"}));
  if (result.exit_code != 0) return std::nullopt;
  const std::string text = result.out + result.err;
  static const std::regex value("(^|\n)\\$1 = 0x([0-9a-f]+)");
  std::smatch match;
  if (!std::regex_search(text, match, value)) return std::nullopt;
  return static_cast<std::uint32_t>(std::stoul(match[2], nullptr, 16));
}

}  // namespace hexlore::testing
