// Feeds arbitrary bytes to the description reader: it must answer with a description or an
// error, never crash or read out of bounds. An error names a place that lies in the
// document, and a document that reads still reads, as the same description, with white
// space after it.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "description/json/reader.hpp"

namespace {

using silkmap::parsers::Hwio;

// Touches every view, so that a dangling one shows up under the sanitizer; the total also
// serves to compare two readings.
std::size_t name_bytes(const Hwio& hwio) {
  std::size_t total = hwio.name.size();
  for (const auto& peripheral : hwio.peripherals) {
    for (const auto& reg : peripheral.registers) {
      for (const auto& field : reg.fields) {
        for (const auto& value : field.values) total += value.name.size();
        total += field.name.size();
      }
      total += reg.name.size();
    }
  }
  return total;
}

std::size_t read_number(std::string_view text) {
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) std::abort();
  return number;
}

// " at line L column C": L is a line of the document and C at most the bytes of that line.
void check_place(std::string_view message, std::string_view document) {
  if (message == "Cannot allocate memory (os error 12)") return;
  const std::size_t at = message.rfind(" at line ");
  const std::size_t column_at = message.rfind(" column ");
  if (at == std::string_view::npos || column_at == std::string_view::npos || column_at < at) {
    std::abort();
  }
  const std::size_t line = read_number(message.substr(at + 9, column_at - at - 9));
  const std::size_t column = read_number(message.substr(column_at + 8));
  if (line == 0) std::abort();
  std::size_t start = 0;
  for (std::size_t i = 1; i < line; ++i) {
    const std::size_t feed = document.find('\n', start);
    if (feed == std::string_view::npos) std::abort();
    start = feed + 1;
  }
  // A line feed the reader stopped at counts in its line.
  const std::size_t feed = document.find('\n', start);
  const std::size_t length =
      feed == std::string_view::npos ? document.size() - start : feed - start + 1;
  if (column > length) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  auto result = silkmap::parsers::parse_json(document);
  if (!result) {
    check_place(result.error().message(), document);
    return 0;
  }
  const std::string padded = std::string(document) + " \n\t\r\n";
  auto again = silkmap::parsers::parse_json(padded);
  if (!again || again->name != result->name ||
      again->peripherals.size() != result->peripherals.size() ||
      name_bytes(*again) != name_bytes(*result)) {
    std::abort();
  }
  return 0;
}
