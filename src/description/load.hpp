// Loading a description: open, read whole, parse; and loading several, to be merged into one
// (merge.hpp). SVD files are told from the JSON description by their first byte. Errors carry the
// system's text in the form "No such file or directory (os error 2)"; only a file that cannot be
// opened has the prefix "Failed to open file: ".
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "description/diagnostics/error.hpp"
#include "description/files/file_bytes.hpp"
#include "description/hwio.hpp"
#include "description/merge.hpp"

namespace silkmap::parsers {

// A descriptor the caller has opened, such as standard input; it is read and left open.
struct OpenDescriptor {
  int fd = -1;
};

// The bytes of a description already in memory, such as one built into the program; they
// must outlive the load only.
struct InMemory {
  std::string_view document;
};

// A description file by its path, one already open, or the bytes of one.
using DescriptionSource = std::variant<std::filesystem::path, OpenDescriptor, InMemory>;

// One of several descriptions to load, with the name messages give it and what becomes of
// its peripherals whose names an earlier one has (merge.hpp).
struct NamedSource {
  std::string origin;
  DescriptionSource source;
  NameClash on_clash = NameClash::Refused;
};

// A regular file is mapped, rather than read, when `guard` is given (file_bytes.hpp).
Result<Hwio> load_description(const DescriptionSource& source, MappingGuard* guard = nullptr,
                              const ReadOptions& options = {});

// Loads every source in order and merges them. One source is loaded as load_description
// loads it, with its errors as they are; of several, a failure to load one is its error
// after the source's name ("chip.svd: ...").
Result<Hwio> load_descriptions(std::span<const NamedSource> sources, MappingGuard* guard = nullptr,
                               const ReadOptions& options = {});

// The bytes of a description file, of either kind: what load_description reads.
Result<Hwio> parse_description(std::string_view document, const ReadOptions& options = {});

}  // namespace silkmap::parsers
