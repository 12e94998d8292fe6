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
#include "description/svd/encoding.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {

Result<Hwio> load_from_descriptor(int fd) {
  // The bytes go when the parse is over: the records hold copies of every text.
  Result<FileBytes> bytes = map_or_read(fd);
  if (!bytes) return Unexpected(std::move(bytes).error());
  return bytes->read(parse_description);
}

Result<Hwio> parse_description(std::string_view document) {
  // SVD files are XML; everything else is read as the JSON description.
  if (const std::string_view wide = svd::wide_xml_encoding(document); !wide.empty()) {
    return fail(svd::wide_encoding_message(wide));
  }
  return looks_like_xml(document) ? parse_svd(document) : parse_json(document);
}

Result<Hwio> Hwio::load_from_json(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail("Failed to open file: " + os_error_text(errno));
  return load_from_descriptor(file.get());
}

}  // namespace silkmap::parsers
