// What every reader of a dump form shares: where the read values go (DumpSink) and the one
// interface a reader has, a line in, bytes at addresses or register values out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "decode/input/line_result.hpp"
#include "decode/input/memory.hpp"
#include "decode/input/pair.hpp"
#include "decode/word/register_word.hpp"

namespace hexlore {

// Takes what a reader finds: bytes and values at addresses (the base added, the end checked
// against 2^64) into the memory, register values into the pairs.
class DumpSink {
 public:
  DumpSink(MemoryBuilder& memory, std::vector<AddrVal>& pairs, Word base, Endian endian)
      : memory_(memory), pairs_(pairs), base_(base), endian_(endian) {}

  Result<void> bytes(Word address, std::span<const std::uint8_t> bytes);
  // The low `size` bytes of `value` (1 to 8) in the order of the endian.
  Result<void> value(Word address, Word value, unsigned size);
  // `line` again and again from `first` to `last`, kept as the line and where it repeats.
  Result<void> repeat(Word first, Word last, std::span<const std::uint8_t> line);
  void pair(AddrVal pair) { pairs_.push_back(pair); }

 private:
  MemoryBuilder& memory_;
  std::vector<AddrVal>& pairs_;
  Word base_;
  Endian endian_;
};

// The values of one line of a debugger's memory display: of one size, one after the other
// from the line's address.
class ValueRun {
 public:
  explicit ValueRun(Word address) : next_(address) {}

  // Lays out a value written with `digits` digits (twice its size in bytes).
  Result<void> add(Word value, std::size_t digits, DumpSink& sink);
  // The digit count of the values so far, 0 before the first.
  std::size_t digits() const { return digits_; }

 private:
  Word next_;
  std::size_t digits_ = 0;
  bool past_end_ = false;  // the last value ended at the top of the address space
};

// One form's reader, fed the lines of a dump that are not blank, in order.
class FormReader {
 public:
  virtual ~FormReader() = default;
  // Whether the line has the look of this form: a quick test before a line is tried as the
  // first of a dump (dump_forms.hpp).
  virtual bool claims(std::string_view line) const = 0;
  // A refused line is a misfit, of another form, or a broken line of this one
  // (line_result.hpp); the error is the reason, and the caller names and quotes the line.
  virtual LineResult read(std::string_view line, DumpSink& sink) = 0;
  // After the last line: a form may leave something open (a repeat with no end).
  virtual Result<void> finish(DumpSink& /*sink*/) { return {}; }
};

// Whether `text` can be the text column of a hex dump: printable ASCII, as every byte is
// shown there, the others as ".".
bool is_text_column(std::string_view text);

// "the checksum of this record is 0x4c, its last byte says 0x00"
silkmap::parsers::Unexpected<Error> checksum_mismatch(std::uint8_t computed, std::uint8_t stated);

}  // namespace hexlore
