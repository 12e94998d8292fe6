// Runs part of a test in a child process whose address space may grow by a little only, so
// that large allocations fail there as they do on a machine that has run out of memory.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace silkmap::parsers {

// The exit status of `body()` run in a child whose address space may grow by `headroom`
// bytes past its size when it starts; -1 when the child did not exit by itself.
template <class Body>
int exit_status_with_headroom(std::size_t headroom, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto limit =
        static_cast<rlim_t>(pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + headroom);
    const rlimit address_space{limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &address_space) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace silkmap::parsers
