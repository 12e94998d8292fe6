// The peak memory of the whole process (its high-water resident set) for one of two jobs on
// an SVD file:
//   svd_peak_memory load FILE      the description loaded as the tool loads it
//   svd_peak_memory pugixml FILE   the file read whole and parsed by pugixml, nothing more
// Run each in a process of its own; the line printed is "<job> <peak KiB> <milliseconds>",
// the time being that of the job alone, from the file's opening to its parse's end, as a
// first load in a fresh process sees it.
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <pugixml.hpp>

#include "bus_error_guard.hpp"
#include "description/load.hpp"

namespace {

constexpr unsigned kReaderOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_trim_pcdata;

long peak_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int parse_with_pugixml(const char* path, unsigned options) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff end = in.tellg();
  if (!in || end < 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const auto size = static_cast<std::size_t>(end);
  in.seekg(0);
  // A directory opens too, with a size that no allocation satisfies.
  const std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
  if (!bytes || !in.read(bytes.get(), static_cast<std::streamsize>(size))) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  pugi::xml_document xml;
  const pugi::xml_parse_result result = xml.load_buffer(bytes.get(), size, options);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.description());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s load|pugixml|pugixml-default FILE\n", argv[0]);
    return 2;
  }
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  if (std::strcmp(argv[1], "load") == 0) {
    // Mapped and guarded, as the tool loads it.
    hexlore::BusErrorGuard guard;
    const auto hwio = silkmap::parsers::load_description(argv[2], &guard);
    if (!hwio) std::fprintf(stderr, "%s\n", hwio.error().message().c_str());
    status = hwio ? 0 : 1;
  } else if (std::strcmp(argv[1], "pugixml") == 0) {
    status = parse_with_pugixml(argv[2], kReaderOptions);
  } else if (std::strcmp(argv[1], "pugixml-default") == 0) {
    status = parse_with_pugixml(argv[2], pugi::parse_default);
  } else {
    std::fprintf(stderr, "unknown job %s\n", argv[1]);
    return 2;
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("%s %ld %.2f\n", argv[1], peak_kib(), took.count());
  return status;
}
