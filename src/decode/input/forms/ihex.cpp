#include "decode/input/forms/ihex.hpp"

#include <algorithm>
#include <string>

#include "decode/input/forms/record_bytes.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr std::string_view kName = "ihex";

// Length, two bytes of address, type and checksum.
constexpr std::size_t kFrameBytes = 5;

enum RecordType : std::uint8_t {
  kData = 0,
  kEndOfFile = 1,
  kSegmentBase = 2,
  kSegmentStart = 3,
  kLinearBase = 4,
  kLinearStart = 5,
};

class IhexReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override { return line.starts_with(':'); }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (!line.starts_with(':') || !record_.read(line.substr(1))) return misfit(kName);
    if (ended_) return fail("a record after the end-of-file record");
    if (record_.size() < kFrameBytes || record_.size() < kFrameBytes + record_[0]) {
      return fail("the record is truncated");
    }
    if (record_.size() > kFrameBytes + record_[0]) {
      return fail("the record is longer than its length byte says");
    }
    const auto computed = static_cast<std::uint8_t>(0x100 - record_.sum_before_last());
    if (computed != record_.last()) return checksum_mismatch(computed, record_.last());
    const std::size_t length = record_[0];
    const Word offset = record_.number(1, 2);
    switch (record_[3]) {
      case kData:
        return put_data(offset, record_.slice(4, length), sink);
      case kEndOfFile:
        ended_ = true;
        return {};
      case kSegmentBase:
        if (length != 2) return fail("a segment base record holds two bytes");
        base_ = record_.number(4, 2) << 4;
        linear_ = false;
        return {};
      case kLinearBase:
        if (length != 2) return fail("an upper address record holds two bytes");
        base_ = record_.number(4, 2) << 16;
        linear_ = true;
        return {};
      case kSegmentStart:
      case kLinearStart:
        return {};
      default:
        return fail("record type " + std::to_string(record_[3]) + " is not known");
    }
  }

 private:
  // The bytes of a data record from `offset` on, within the window of addresses its records
  // name: the 64 KiB of the segment, or the 4 GiB of upper address records. Past the
  // window's end the format has them go on at its start.
  Result<void> put_data(Word offset, std::span<const std::uint8_t> data, DumpSink& sink) {
    const Word window_start = linear_ ? 0 : base_;
    const Word within = linear_ ? base_ + offset : offset;
    const Word window_size = linear_ ? Word{1} << 32 : Word{1} << 16;
    const std::size_t before_end = std::min<Word>(data.size(), window_size - within);
    if (Result<void> put = sink.bytes(window_start + within, data.first(before_end)); !put) {
      return put;
    }
    return sink.bytes(window_start, data.subspan(before_end));
  }

  RecordBytes record_;
  Word base_ = 0;        // from the last segment or upper address record
  bool linear_ = false;  // the last was an upper address record
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<FormReader> ihex_reader() {
  return std::make_unique<IhexReader>();
}

}  // namespace hexlore
