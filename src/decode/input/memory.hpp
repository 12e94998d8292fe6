// The memory a dump describes: runs of bytes at addresses, held as a few ranges rather than
// one record per byte, so that a dump costs about its own size. A dump's bytes are gathered by
// a MemoryBuilder, in whatever order its lines give them, and a byte given twice must be given
// the same value both times; the Memory it builds holds sorted ranges apart from each other
// (two runs that touch are one range).
#pragma once

#include <cstdint>
#include <map>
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

  std::span<const Range> ranges() const { return ranges_; }
  bool empty() const { return ranges_.empty(); }

  // The `count` bytes from `start`, when all of them are held.
  std::optional<std::span<const std::uint8_t>> bytes_at(Address start, std::size_t count) const;

 private:
  friend class MemoryBuilder;
  std::vector<Range> ranges_;
};

class MemoryBuilder {
 public:
  using Address = Memory::Address;

  // Adds `bytes` at `start`. The caller has checked that they end below 2^64. Fails, with
  // nothing changed, when a byte already held differs: "0x40000004 holds 0x12 from an
  // earlier line, this one gives 0x34". Bytes that go on where the last ones ended are
  // appended to them; bytes in any other order cost a search, never a copy of what is held.
  silkmap::parsers::Result<void> put(Address start, std::span<const std::uint8_t> bytes);

  // The room the first run is given when it is made: a guess from the size of the text, so
  // that a large dump is not copied again and again as it grows. Room that is never written
  // costs address space, not memory.
  void expect(std::size_t bytes) { expected_ = bytes; }

  // The runs joined where they touch; the builder is left empty.
  Memory build();

 private:
  using Runs = std::map<Address, std::vector<std::uint8_t>>;

  static Address last_of(const Runs::value_type& run) {
    return run.first + (run.second.size() - 1);
  }
  // Appends a new run, which overlaps none.
  void add_run(Address start, std::span<const std::uint8_t> bytes);

  Runs runs_;                          // apart from each other, though they may touch
  Runs::iterator last_ = runs_.end();  // the run the last bytes were put in, at its end
  std::size_t expected_ = 0;
};

}  // namespace hexlore
