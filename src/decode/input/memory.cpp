#include "decode/input/memory.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "decode/text/number_text.hpp"
#include "description/text/hex_digit.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;
using Address = Memory::Address;

constexpr Address kTop = ~Address{0};

}  // namespace

std::string byte_text(std::uint8_t byte) {
  using silkmap::parsers::kLowerHexDigits;
  return {'0', 'x', kLowerHexDigits[byte >> 4], kLowerHexDigits[byte & 0xf]};
}

void MemoryBuilder::add_run(Address start, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> run;
  run.reserve(std::max(bytes.size(), std::exchange(expected_, 0)));
  run.assign(bytes.begin(), bytes.end());
  last_ = runs_.emplace(start, std::move(run)).first;
}

Result<void> MemoryBuilder::put(Address start, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  const Address last = start + (bytes.size() - 1);
  // The common case of a dump read in address order: the bytes go on after the last ones,
  // and no run lies in their way.
  if (last_ != runs_.end() && last_of(*last_) != kTop && last_of(*last_) + 1 == start) {
    const auto next = std::next(last_);
    if (next == runs_.end() || next->first > last) {
      last_->second.insert(last_->second.end(), bytes.begin(), bytes.end());
      return {};
    }
  }
  // The runs that overlap the new bytes: the one starting at or before them, if it reaches
  // them, and those starting inside them. Every byte they share must agree.
  auto first = runs_.upper_bound(start);
  if (first != runs_.begin() && last_of(*std::prev(first)) >= start) --first;
  auto end = first;
  for (; end != runs_.end() && end->first <= last; ++end) {
    const Address from = std::max(end->first, start);
    const Address to = std::min(last_of(*end), last);
    for (Address at = from;; ++at) {
      const std::uint8_t held = end->second[at - end->first];
      const std::uint8_t given = bytes[at - start];
      if (held != given) {
        return fail(std::string(NumberText::padded_hex(at).view()) + " holds " + byte_text(held) +
                    " from an earlier line, this one gives " + byte_text(given));
      }
      if (at == to) break;
    }
  }
  // Only the bytes that no run holds yet are added, each gap as a run of its own.
  Address next = start;
  bool done = false;
  for (auto run = first; run != end && !done; ++run) {
    if (run->first > next) add_run(next, bytes.subspan(next - start, run->first - next));
    done = last_of(*run) >= last;
    if (!done) next = last_of(*run) + 1;
  }
  if (!done) add_run(next, bytes.subspan(next - start));
  return {};
}

Memory MemoryBuilder::build() {
  Memory memory;
  for (auto& [start, bytes] : runs_) {
    std::vector<Memory::Range>& ranges = memory.ranges_;
    if (!ranges.empty() && ranges.back().last() != kTop && ranges.back().last() + 1 == start) {
      ranges.back().bytes.insert(ranges.back().bytes.end(), bytes.begin(), bytes.end());
    } else {
      ranges.push_back(Memory::Range{start, std::move(bytes)});
    }
  }
  runs_.clear();
  last_ = runs_.end();
  return memory;
}

std::optional<std::span<const std::uint8_t>> Memory::bytes_at(Address start,
                                                              std::size_t count) const {
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), start,
                                [](Address at, const Range& range) { return at < range.start; });
  if (after == ranges_.begin()) return std::nullopt;
  const Range& range = *(after - 1);
  const std::size_t offset = start - range.start;
  if (offset >= range.bytes.size() || range.bytes.size() - offset < count) return std::nullopt;
  return std::span<const std::uint8_t>(range.bytes).subspan(offset, count);
}

}  // namespace hexlore
