// The floor for loading a file: read it whole into fresh memory with read() and do nothing
// else. Whole-process timings of the loader are compared with this.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read-baseline FILE\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  char* bytes = static_cast<char*>(std::malloc(size + 1));
  if (bytes == nullptr) return 1;
  std::size_t done = 0;
  for (ssize_t n; (n = ::read(fd, bytes + done, size + 1 - done)) > 0;)
    done += static_cast<std::size_t>(n);
  ::close(fd);
  return done == size ? 0 : 1;
}
