// The bytes of one line of a record file (Intel HEX, S-records): hexadecimal digit pairs
// after the record's mark, read into a buffer the size of the longest record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "decode/input/forms/hex_scan.hpp"

namespace hexlore {

class RecordBytes {
 public:
  // False when `digits` is not an even number of hexadecimal digits or is too long.
  bool read(std::string_view digits) {
    if (digits.size() % 2 != 0 || digits.size() / 2 > bytes_.size()) return false;
    count_ = digits.size() / 2;
    // Without a branch per byte: a digit that is not one turns `all` negative.
    int all = 0;
    unsigned sum = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const int value = hex_byte_value(digits.data() + 2 * i);
      all |= value;
      bytes_[i] = static_cast<std::uint8_t>(value);
      sum += bytes_[i];
    }
    sum_ = sum;
    return all >= 0;
  }

  std::size_t size() const { return count_; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  std::span<const std::uint8_t> slice(std::size_t from, std::size_t count) const {
    return std::span<const std::uint8_t>(bytes_.data() + from, count);
  }
  // The low byte of the sum of the bytes before the last one.
  std::uint8_t sum_before_last() const {
    return static_cast<std::uint8_t>(sum_ - (count_ == 0 ? 0 : bytes_[count_ - 1]));
  }
  std::uint8_t last() const { return bytes_[count_ - 1]; }
  // The big-endian number of `count` bytes from `from`.
  std::uint64_t number(std::size_t from, std::size_t count) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes_[from + i];
    return value;
  }

 private:
  std::array<std::uint8_t, 1 + 255 + 4> bytes_{};  // the longest Intel HEX record
  std::size_t count_ = 0;
  unsigned sum_ = 0;  // of all the bytes
};

}  // namespace hexlore
