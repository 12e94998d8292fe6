#include "decode/input/memory.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "decode/views/number_text.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;
using Address = Memory::Address;

// Whether the range ending at `last` touches or overlaps bytes starting at `start`.
bool reaches(Address last, Address start) {
  return start == 0 || last >= start - 1;
}

}  // namespace

std::string byte_text(std::uint8_t byte) {
  constexpr char digits[] = "0123456789abcdef";
  return {'0', 'x', digits[byte >> 4], digits[byte & 0xf]};
}

Result<void> Memory::put(Address start, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  const Address last = start + (bytes.size() - 1);
  // The first range that touches or overlaps the new bytes, or lies after them.
  auto first =
      std::lower_bound(ranges_.begin(), ranges_.end(), start,
                       [](const Range& range, Address at) { return !reaches(range.last(), at); });
  auto end = first;
  while (end != ranges_.end() && (last == ~Address{0} || end->start <= last + 1)) {
    // Bytes held at addresses the new ones also give must agree with them.
    const Address from = std::max(end->start, start);
    const Address to = std::min(end->last(), last);
    for (Address at = from; from <= to && at <= to; ++at) {
      const std::uint8_t held = end->bytes[at - end->start];
      const std::uint8_t given = bytes[at - start];
      if (held != given) {
        return fail(std::string(NumberText::padded_hex(at).view()) + " holds " + byte_text(held) +
                    " from an earlier line, this one gives " + byte_text(given));
      }
      if (at == ~Address{0}) break;
    }
    ++end;
  }
  if (first == end) {
    Range range{start, {}};
    range.bytes.reserve(std::max(bytes.size(), std::exchange(expected_, 0)));
    range.bytes.assign(bytes.begin(), bytes.end());
    ranges_.insert(first, std::move(range));
    return {};
  }
  // The common case of a dump read in address order: the new bytes go on after one range.
  if (end - first == 1 && first->start <= start) {
    if (last > first->last()) {
      const std::size_t held_after = first->last() - start + 1;
      first->bytes.insert(first->bytes.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(held_after), bytes.end());
    }
    return {};
  }
  const Address merged_start = std::min(first->start, start);
  const Address merged_last = std::max((end - 1)->last(), last);
  std::vector<std::uint8_t> merged(merged_last - merged_start + 1);
  std::copy(bytes.begin(), bytes.end(),
            merged.begin() + static_cast<std::ptrdiff_t>(start - merged_start));
  for (auto range = first; range != end; ++range) {
    std::copy(range->bytes.begin(), range->bytes.end(),
              merged.begin() + static_cast<std::ptrdiff_t>(range->start - merged_start));
  }
  first = ranges_.erase(first, end);
  ranges_.insert(first, Range{merged_start, std::move(merged)});
  return {};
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
