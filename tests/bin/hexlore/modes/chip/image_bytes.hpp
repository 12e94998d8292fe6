// The bytes of the tests' firmware images for QEMU's mps2-an385, written out little-endian as
// the Cortex-M core reads them: words of the vector table and literal pools, half-words of
// Thumb instructions, and zeros up to where the next part must start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hexlore::testing {

inline void put_word(std::string& image, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) image += static_cast<char>((word >> (8 * i)) & 0xffU);
}

inline void put_half(std::string& image, std::uint16_t half) {
  image += static_cast<char>(half & 0xffU);
  image += static_cast<char>(half >> 8);
}

inline void pad_to(std::string& image, std::size_t offset) {
  while (image.size() < offset) image += '\0';
}

}  // namespace hexlore::testing
