// Several descriptions made into one, for a chip whose registers are described in more than
// one file: the peripherals of all, in the order of the descriptions and within each in its
// own order, every one with its own registers. A name stands for one peripheral, so a name
// that two descriptions both use is refused unless the two peripherals are alike, and a part
// that only completes the others (the core's own registers) gives way to a peripheral of its
// name that they already have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace silkmap::parsers {

// What becomes of a peripheral whose name an earlier part already has.
enum class NameClash : std::uint8_t {
  // The earlier one is kept when the two have the same records; else the merge fails.
  Refused,
  // Left out: the earlier one is kept whatever it holds.
  GivesWay,
};

struct DescriptionPart {
  std::string origin;  // how messages name the part: "chip.svd", "standard input"
  Hwio description;
  NameClash on_clash = NameClash::Refused;
};

// The merged description, named as the first part is and holding the parts' records where
// they are, with the descriptions of its records (--describe) of every part. One part comes
// back as it was loaded, without a copy. The records a peripheral left out holds stay in
// memory unused: leaving them out moves nothing.
Result<Hwio> merge_descriptions(std::vector<DescriptionPart> parts);

// Whether two peripherals hold the same records: name, address and every register, field
// and value alike. Their descriptions do not count, since they are read only when asked for
// and the same file must merge alike either way.
bool same_records(const Peripheral& a, const Peripheral& b);

}  // namespace silkmap::parsers
