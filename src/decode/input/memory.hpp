// The memory a dump describes: runs of bytes at addresses, held as a few ranges rather than
// one record per byte, so that a dump costs about its own size. Ranges are kept sorted, apart
// from each other (two ranges that touch are one), and a byte given twice must be given the
// same value both times.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "description/diagnostics/error.hpp"

namespace hexlore {

// A byte as errors about dumps show it: "0x4c".
std::string byte_text(std::uint8_t byte);

class Memory {
 public:
  using Address = std::uint64_t;

  struct Range {
    Address start = 0;
    std::vector<std::uint8_t> bytes;
    // The address of the last byte; a range reaching 2^64 - 1 has no end to name.
    Address last() const { return start + (bytes.size() - 1); }
  };

  // Adds `bytes` at `start`. The caller has checked that they end below 2^64. Fails, with
  // nothing changed, when a byte already held differs: "0x40000004 holds 0x12 from an
  // earlier line, this one gives 0x34".
  silkmap::parsers::Result<void> put(Address start, std::span<const std::uint8_t> bytes);

  // The room the first range is given when it is made: a guess from the size of the text,
  // so that a large dump is not copied again and again as it grows. Room that is never
  // written costs address space, not memory.
  void expect(std::size_t bytes) { expected_ = bytes; }

  std::span<const Range> ranges() const { return ranges_; }
  bool empty() const { return ranges_.empty(); }

  // The `count` bytes from `start`, when all of them are held.
  std::optional<std::span<const std::uint8_t>> bytes_at(Address start, std::size_t count) const;

 private:
  std::vector<Range> ranges_;
  std::size_t expected_ = 0;
};

}  // namespace hexlore
