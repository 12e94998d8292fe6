#include "bus_error_guard.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace hexlore {

namespace {

// The watched mapping and what became of it. A signal handler has no way to be handed its
// state, so it lives here; written before the handler is installed and after it is gone, the
// handler only reads the range.
char* guarded_begin = nullptr;
char* guarded_end = nullptr;  // rounded up to whole pages
std::uintptr_t page_size = 0;
volatile sig_atomic_t guarded_fault = 0;
struct sigaction previous_action {};

// A fault inside the watched mapping means that the file no longer backs that page: the rest
// of the mapping is replaced by zero pages, so the faulting read and every later one see
// zeros, which no parse accepts as a whole document. Anything else is handed on as if this
// handler had never been there. Only system calls happen here; mmap goes straight to the
// kernel so that no wrapper or interceptor runs in the handler.
void on_bus_error(int signal_number, siginfo_t* info, void* /*context*/) {
  char* address = static_cast<char*>(info->si_addr);
  if (info->si_code > 0 && address >= guarded_begin && address < guarded_end) {
    char* from =
        reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(address) & ~(page_size - 1));
    const long zeros = ::syscall(SYS_mmap, from, static_cast<std::size_t>(guarded_end - from),
                                 PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != -1) {
      guarded_fault = 1;
      return;
    }
  }
  // Returning from a fault runs the faulting instruction again, now under the previous
  // disposition; a signal sent by someone is raised again for it.
  ::sigaction(signal_number, &previous_action, nullptr);
  if (info->si_code <= 0) ::raise(signal_number);
}

}  // namespace

void BusErrorGuard::watch(const char* begin, std::size_t size) {
  page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  guarded_begin = const_cast<char*>(begin);
  guarded_end = guarded_begin + (size + page_size - 1) / page_size * page_size;
  guarded_fault = 0;
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &previous_action);
}

bool BusErrorGuard::stop_watching() {
  ::sigaction(SIGBUS, &previous_action, nullptr);
  guarded_begin = nullptr;
  guarded_end = nullptr;
  return guarded_fault != 0;
}

}  // namespace hexlore
