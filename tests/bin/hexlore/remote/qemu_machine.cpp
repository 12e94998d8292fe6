/*
 * Runs a small ARM program in QEMU and reads its memory through gdb, as a reference independent of
 * the client under test. The constructor writes the image, starts QEMU with its gdb server on a
 * free loopback port, and returns once the program has visibly counted or the wait has run out.
 * gdb_words() starts a gdb of its own for each call and picks the values out of its output. The
 * process id decides what is left to clean up, and the destructor ends the emulator.
 */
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

namespace hexlore::testing {

namespace {

using namespace std::chrono_literals;

// Lowest byte first, as the target reads it: 0x20008000 is stored as 00 80 00 20.
void put_word(std::string& image, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) image += static_cast<char>((word >> (8 * i)) & 0xffU);
}

void put_half(std::string& image, std::uint16_t half) {
  image += static_cast<char>(half & 0xffU);
  image += static_cast<char>(half >> 8);
}

bool accepts_connections(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// A port that nothing listened on a moment ago.
std::uint16_t free_port() {
  // The port is left at 0, so the system chooses a free one and getsockname() tells which. A
  // failure returns 0, which launch() turns down.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

std::string counting_image() {
  std::string image;
  put_word(image, 0x20008000);  // initial stack pointer
  put_word(image, 0x00000009);  // reset: 0x8, in Thumb state
  // 0x08
  put_half(image, 0x4805);  // ldr  r0, [pc, #20]    @ 0x20: the counter's address
  // The offset counts from the instruction's address plus 4, rounded down to a multiple of 4: here
  // 0x0a + 4 = 0x0e, so 0x0c, and 24 more is 0x24. Adding or removing an instruction shifts these
  // offsets and the loop's address.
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

QemuMachine::QemuMachine() {
  if (!dir_.ok()) return;
  std::ofstream(dir_.path() / "image.bin", std::ios::binary) << counting_image();
  // Another process may take the free port before QEMU does: then another one.
  for (int attempt = 0; attempt < 5 && !started(); ++attempt) {
    if (launch(free_port())) break;
  }
  if (started()) wait_for_the_image();
}

void QemuMachine::wait_for_the_image() const {
  // Until the loop has counted, the timer may not have been set up either.
  for (auto waited = 0ms; waited < 10s; waited += 50ms) {
    // Each try is a whole gdb session. The 10 s count only the pauses, so there are at most 200
    // tries.
    const auto words = gdb_words({kCounterAddress});
    if (words && words->front() && *words->front() != 0) return;
    std::this_thread::sleep_for(50ms);
  }
}

bool QemuMachine::launch(std::uint16_t port) {
  const std::optional<std::string> qemu = find_program("qemu-system-arm");
  if (!qemu || port == 0) return false;
  const std::string image = (dir_.path() / "image.bin").string();
  const std::string log = (dir_.path() / "qemu.log").string();
  const std::string gdb = "tcp:127.0.0.1:" + std::to_string(port);
  std::vector<std::string> args = {*qemu,     "-M",   "mps2-an385", "-kernel",  image,
                                   "-gdb",    gdb,    "-nographic", "-monitor", "none",
                                   "-serial", "none", "-nodefaults"};
  // The pointers lead into `args`, which must stay unchanged until execv(). All of this is built
  // before fork(), so the child has only system calls left to make.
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
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid_ < 0) return false;
  for (auto waited = 0ms; waited < 10s; waited += 20ms) {
    if (accepts_connections(port)) {
      port_ = port;
      return true;
    }
    int status = 0;
    // QEMU has already exited, for instance because the port was taken. This call has also reaped
    // it, so the waitpid() below returns -1 and not 0, and no signal goes to a process id that is
    // no longer ours.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(20ms);
  }
  log_ = read_file(log);
  if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // Tells the destructor that no process is left.
  pid_ = -1;
  return false;
}

QemuMachine::~QemuMachine() {
  // Without this check kill() would get -1, which signals every process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

// Empty as a whole when gdb is missing or fails; otherwise one entry for each address, in the
// order given, empty where gdb printed no value for it.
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
    // gdb is given the address in decimal but prints it in hex at the start of the line: 536870912
    // comes back as "0x20000000:", followed by the word.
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

}  // namespace hexlore::testing
