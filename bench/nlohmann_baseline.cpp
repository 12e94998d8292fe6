// A general JSON reader as a baseline for loading: the file read with read() and parsed
// into a nlohmann::json tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nlohmann-baseline FILE\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  for (ssize_t n;
       done < text.size() && (n = ::read(fd, text.data() + done, text.size() - done)) > 0;) {
    done += static_cast<std::size_t>(n);
  }
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  return document.is_object() ? 0 : 1;
}
