// Feeds arbitrary bytes to the description reader: it must answer with a description or an
// error, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/json_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  auto result = silkmap::parsers::parse_json<std::uint64_t>(document);
  if (result) {
    // Touch every view so that a dangling one shows up under the sanitizer.
    std::size_t total = result->name.size();
    for (const auto& peripheral : result->peripherals) {
      for (const auto& reg : peripheral.registers) {
        for (const auto& field : reg.fields) {
          for (const auto& value : field.values) total += value.name.size();
          total += field.name.size();
        }
        total += reg.name.size();
      }
    }
    if (total == SIZE_MAX) return 1;
  }
  return 0;
}
