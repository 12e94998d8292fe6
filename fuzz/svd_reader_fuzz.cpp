// Feeds arbitrary bytes to the description reader as the tool gives it a file, mostly SVD
// from the seeds and the dictionary of element names: it must answer with a description or
// an error, never crash, hang or read out of bounds. A description it gives keeps the
// expansion bound, holds names of valid UTF-8 without a NUL, and fields of at least one bit
// within 64.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "description/load.hpp"
#include "description/svd/expansion.hpp"
#include "description/text/utf8.hpp"

namespace {

void check_name(std::string_view name) {
  if (!silkmap::parsers::is_valid_utf8(name) || name.find('\0') != std::string_view::npos) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const auto hwio = silkmap::parsers::parse_description(document);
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
