#include "description/load.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/diagnostics/os_error.hpp"
#include "description/files/file_bytes.hpp"
#include "description/json/reader.hpp"
#include "description/svd/encoding.hpp"
#include "description/svd/reader.hpp"

namespace silkmap::parsers {

namespace {

Result<Hwio> load_from_descriptor(int fd, MappingGuard* guard, const ReadOptions& options) {
  // The bytes go when the parse is over: the records hold copies of every text.
  Result<FileBytes> bytes = map_or_read(fd, guard);
  if (!bytes) return pass_on(std::move(bytes));
  return bytes->read(
      [&options](std::string_view document) { return parse_description(document, options); });
}

Result<Hwio> load_from_path(const std::filesystem::path& path, MappingGuard* guard,
                            const ReadOptions& options) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail("Failed to open file: " + os_error_text(errno));
  return load_from_descriptor(file.get(), guard, options);
}

}  // namespace

Result<Hwio> parse_description(std::string_view document, const ReadOptions& options) {
  // SVD files are XML; everything else is read as the JSON description, which has no
  // descriptions to keep.
  if (const std::string_view wide = svd::wide_xml_encoding(document); !wide.empty()) {
    return fail(svd::wide_encoding_message(wide));
  }
  if (looks_like_xml(document)) return parse_svd(document, options);
  Result<Hwio> json = parse_json(document);
  // Its records carry no facts of their own, but a merge gives each peripheral its file.
  if (json && options.facts) json->keep_facts(std::make_unique<RecordFacts>());
  return json;
}

Result<Hwio> load_description(const DescriptionSource& source, MappingGuard* guard,
                              const ReadOptions& options) {
  if (const auto* open = std::get_if<OpenDescriptor>(&source)) {
    return load_from_descriptor(open->fd, guard, options);
  }
  if (const auto* bytes = std::get_if<InMemory>(&source)) {
    return parse_description(bytes->document, options);
  }
  return load_from_path(std::get<std::filesystem::path>(source), guard, options);
}

Result<Hwio> load_descriptions(std::span<const NamedSource> sources, MappingGuard* guard,
                               const ReadOptions& options) {
  if (sources.size() == 1) return load_description(sources.front().source, guard, options);
  std::vector<DescriptionPart> parts;
  parts.reserve(sources.size());
  for (const NamedSource& source : sources) {
    Result<Hwio> loaded = load_description(source.source, guard, options);
    if (!loaded) return fail(source.origin + ": " + loaded.error().message());
    parts.push_back({source.origin, *std::move(loaded), source.on_clash});
  }
  return merge_descriptions(std::move(parts));
}

}  // namespace silkmap::parsers
