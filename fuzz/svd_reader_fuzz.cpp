// Feeds arbitrary bytes to the description reader as the tool gives it a file, mostly SVD
// from the seeds and the dictionary of element names: it must answer with a description or
// an error, never crash, hang or read out of bounds. A description it gives keeps the
// expansion bound, holds names of valid UTF-8 without a NUL, and fields of at least one bit
// within 64. Read again keeping the descriptions and the facts of a check, it gives the same
// records, or the same error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "description/load.hpp"
#include "description/merge.hpp"
#include "description/svd/expansion.hpp"
#include "description/text/utf8.hpp"

namespace {

void check_name(std::string_view name) {
  if (!silkmap::parsers::is_valid_utf8(name) || name.find('\0') != std::string_view::npos) {
    std::abort();
  }
}

// What is kept beside the records changes none of them.
void check_read_with_facts(std::string_view document,
                           const silkmap::parsers::Result<silkmap::parsers::Hwio>& plain) {
  const auto kept = silkmap::parsers::parse_description(document, {true, true});
  if (kept.has_value() != plain.has_value()) std::abort();
  if (!plain) {
    if (kept.error().message() != plain.error().message()) std::abort();
    return;
  }
  if (kept->facts() == nullptr || kept->name != plain->name ||
      !std::equal(kept->peripherals.begin(), kept->peripherals.end(), plain->peripherals.begin(),
                  plain->peripherals.end(), silkmap::parsers::same_records)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const auto hwio = silkmap::parsers::parse_description(document);
  check_read_with_facts(document, hwio);
  if (!hwio) return 0;
  std::size_t registers = 0;
  std::size_t fields = 0;
  check_name(hwio->name);
  for (const auto& peripheral : hwio->peripherals) {
    check_name(peripheral.name);
    for (const auto& reg : peripheral.registers) {
      check_name(reg.name);
      ++registers;
      if (reg.width == 0 || reg.width > 64) std::abort();
      for (const auto& field : reg.fields) {
        check_name(field.name);
        ++fields;
        if (field.mask == 0) std::abort();
        for (const auto& value : field.values) check_name(value.name);
      }
    }
  }
  if (registers > silkmap::parsers::svd::kMaxRegisters ||
      fields > silkmap::parsers::svd::kMaxFields) {
    std::abort();
  }
  return 0;
}
