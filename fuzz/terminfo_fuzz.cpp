// Feeds arbitrary bytes to the compiled entry reader, and expands the strings of whatever it
// accepts; the bytes are also expanded as a parameterised string of their own. Nothing may
// crash, read out of bounds or hang, and a string without "%" expands to itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "decode/terminal/terminfo.hpp"

namespace {

// The capabilities this program expands, and a few with more parameters and conditionals.
constexpr std::array<std::string_view, 10> kExpanded = {"bold", "setaf", "setab", "sgr0", "sgr",
                                                        "op",   "cup",   "csr",   "Ms",   "XM"};

std::size_t expand_all(const hexlore::TermInfo& info, std::span<const std::int32_t> params) {
  std::size_t total = hexlore::cell_sequences(info).reset.size();
  for (std::string_view name : kExpanded) {
    if (const auto capability = info.string(name))
      total += hexlore::expand(*capability, params).size();
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::array<std::int32_t, 9> params = {1, 0, -1, 255, 65536, 7, 1, 0, 1};
  std::size_t total = 0;
  if (const auto info = hexlore::TermInfo::parse(std::span(data, size))) {
    total += expand_all(*info, params);
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string expanded = hexlore::expand(text, params);
  // Only "%" starts an operation; everything else is written as it stands.
  if (text.find('%') == std::string_view::npos && expanded != text) std::abort();
  total += expanded.size();
  return total == SIZE_MAX ? 1 : 0;
}
