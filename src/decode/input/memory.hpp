// The memory a dump describes: the bytes it gives at their addresses, held as runs of bytes
// and as lines repeated over a stretch rather than one record per byte, so that a dump costs
// about its own size whatever its shape, and a line repeated up to the end of the address
// space costs one line. A MemoryBuilder gathers the bytes in whatever order the lines give
// them, each put appended to what came before; the order and the overlaps are dealt with once,
// when the memory is built, and a byte given twice must be given the same value both times.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "decode/word/register_word.hpp"
#include "description/diagnostics/error.hpp"

namespace hexlore {

// A byte as errors about dumps show it: "0x4c".
std::string byte_text(std::uint8_t byte);

class Memory {
 public:
  using Address = std::uint64_t;

  // Addresses from `first` to `last`, every byte of which the dump gives.
  struct Stretch {
    Address first = 0;
    Address last = 0;
    friend bool operator==(const Stretch&, const Stretch&) = default;
  };

  bool empty() const { return runs_.empty() && repeats_.empty(); }

  // The first stretch that ends at or after `from`, as long as the bytes given go on without
  // a gap (it may begin before `from`); nullopt when no byte lies at or after `from`.
  std::optional<Stretch> stretch_from(Address from) const;

  std::optional<std::uint8_t> byte_at(Address address) const;

  // When all `count` bytes from `start` are given (count >= 1), the value they make in the
  // order of `endian`, as unpack_word makes it; nullopt when any of them is missing.
  std::optional<Word> word_at(Address start, std::uint64_t count, Endian endian) const;

 private:
  friend class MemoryBuilder;

  // Bytes one after the other from `start`: `size` of them from `offset` in bytes_.
  struct Run {
    Address start = 0;
    std::uint64_t place = 0;  // the offset in bytes_ above kSizeBits, the size below

    std::uint64_t offset() const { return place >> kSizeBits; }
    std::uint64_t size() const { return place & kMaxRunSize; }
    Address last() const { return start + (size() - 1); }
    void set(std::uint64_t offset, std::uint64_t size) { place = offset << kSizeBits | size; }
  };
  // A line of `period` bytes from `offset` in bytes_, laid again and again from `first` to
  // `last`; the byte at `first` is the line's byte `phase`.
  struct Repeat {
    Address first = 0;
    Address last = 0;
    std::uint64_t offset = 0;
    std::uint32_t period = 0;
    std::uint32_t phase = 0;

    std::uint64_t index_of(Address address) const {
      return offset + ((address - first) % period + phase) % period;
    }
  };

 public:
  // A run holds at most this many bytes; a longer put is cut into several. Sixteen bytes a
  // run keep a dump of single scattered bytes near the size of its text.
  static constexpr unsigned kSizeBits = 24;
  static constexpr std::uint64_t kMaxRunSize = (std::uint64_t{1} << kSizeBits) - 1;
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << (64 - kSizeBits);

 private:
  // The run or repeat that holds `address`, as the index of its byte in bytes_, and the
  // last address of that run or repeat.
  struct Held {
    std::uint64_t index = 0;
    Address last = 0;
  };
  std::optional<Held> held_at(Address address) const;

  std::vector<std::uint8_t> bytes_;  // every byte given, and each repeated line once
  std::vector<Run> runs_;            // sorted, apart from each other
  std::vector<Repeat> repeats_;      // sorted, apart from each other; they may overlap runs
};

// Two bytes given at one address that differ, as building the memory finds them.
struct Conflict {
  // Which of the bytes given, counted from 0 in the order they were given, was the later one
  // (a repeat's bytes all count as its line's first): the position the text can be read
  // again up to, to find the line that gave it.
  std::uint64_t position = 0;
  Memory::Address address = 0;
  std::uint8_t held = 0;   // by the earlier line
  std::uint8_t given = 0;  // by the later

  // "0x40000004 holds 0x12 from an earlier line, this one gives 0x34"
  silkmap::parsers::Error error() const;
};

class MemoryBuilder {
 public:
  using Address = Memory::Address;

  MemoryBuilder() = default;

  // A builder that keeps nothing and counts the bytes given, for a second reading of a text
  // whose memory had `conflict`: the put that gives the conflicting byte fails with the
  // conflict's error, so that the reader of the text names its line.
  static MemoryBuilder locating(const Conflict& conflict);

  // Adds `bytes` at `start`; the caller has checked that they end below 2^64.
  silkmap::parsers::Result<void> put(Address start, std::span<const std::uint8_t> bytes);

  // Adds `line` laid again and again from `first` to `last` (the line's first byte at
  // `first`); the caller has checked that `first` <= `last`.
  silkmap::parsers::Result<void> repeat(Address first, Address last,
                                        std::span<const std::uint8_t> line);

  // The room the bytes are given at the start: a guess from the size of the text, so that
  // a large dump is not copied again and again as it grows. Room that is never written
  // costs address space, not memory.
  void expect(std::size_t bytes) { bytes_.reserve(bytes); }

  // The memory of everything given, or the first conflict found: of the bytes given at one
  // address that differ, the later one that came in first. The builder is left empty.
  std::variant<Memory, Conflict> build();

 private:
  using Run = Memory::Run;
  using Repeat = Memory::Repeat;

  silkmap::parsers::Result<void> count(std::uint64_t given);
  void add_run(Address start, std::span<const std::uint8_t> bytes);
  // Each step keeps the first of two overlapping runs (or repeats) and cuts the second to
  // what lies after it, noting the first pair of bytes that differs.
  void settle_runs(std::optional<Conflict>& conflict);
  void settle_repeats(std::optional<Conflict>& conflict);
  void compare_runs_with_repeats(std::optional<Conflict>& conflict) const;

  std::vector<std::uint8_t> bytes_;
  std::vector<Run> runs_;  // in the order given, until built
  std::vector<Repeat> repeats_;
  bool runs_in_order_ = true;  // every run so far starts after the one before it ends
  std::optional<Conflict> locating_;
  std::uint64_t given_ = 0;  // bytes counted while locating
};

}  // namespace hexlore
