#include "description/load.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "description/files/file_bytes.hpp"
#include "description/json/reader.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {

Result<Hwio> load_from_descriptor(int fd, const ReadOptions& options) {
  // The bytes go when the parse is over: the records hold copies of every text.
  Result<FileBytes> bytes = map_or_read(fd);
  if (!bytes) return Unexpected(std::move(bytes).error());
  return bytes->read([&options](std::string_view document) {
    // SVD files are XML; everything else is read as the JSON description, which has no
    // descriptions to keep.
    return looks_like_xml(document) ? parse_svd(document, options) : parse_json(document);
  });
}

Result<Hwio> Hwio::load_from_json(const std::filesystem::path& path, const ReadOptions& options) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail("Failed to open file: " + os_error_text(errno));
  return load_from_descriptor(file.get(), options);
}

}  // namespace silkmap::parsers
