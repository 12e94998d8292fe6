// What loading an SVD file is compared with: read it whole into fresh memory with read(),
// as read-baseline does, and parse it in place into pugixml's DOM, nothing more:
//   pugixml-baseline FILE             with the options an SVD reader needs (texts kept in
//                                     their elements, trimmed, escapes and CDATA decoded)
//   pugixml-baseline --default FILE   with pugixml's defaults
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace {

constexpr unsigned kReaderOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_trim_pcdata;

}  // namespace

int main(int argc, char** argv) {
  const bool defaults = argc == 3 && std::strcmp(argv[1], "--default") == 0;
  if (argc != 2 && !defaults) {
    std::fprintf(stderr, "usage: pugixml-baseline [--default] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::perror(path);
    return 1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  char* bytes = static_cast<char*>(std::malloc(size + 1));
  if (bytes == nullptr) return 1;
  std::size_t done = 0;
  for (ssize_t n; (n = ::read(fd, bytes + done, size + 1 - done)) > 0;) {
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != size) return 1;
  pugi::xml_document xml;
  const pugi::xml_parse_result parsed =
      xml.load_buffer_inplace(bytes, size, defaults ? pugi::parse_default : kReaderOptions);
  if (!parsed) {
    std::fprintf(stderr, "%s: %s\n", path, parsed.description());
    return 1;
  }
  return 0;
}
