/*
 * Gathers bytes given at 64-bit addresses and answers lookups in them. put and repeat append to
 * one byte array and record a run or a repeat that points into it, so an index in that array also
 * tells the order in which bytes came in. build sorts and trims both lists, compares them with
 * each other, and gives either a Memory that takes over the vectors or a conflict. Lookups then
 * binary search the lists, runs before repeats. A locating builder stores no bytes and counts up
 * to the conflict's position instead.
 */
#include "decode/input/memory.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <utility>

#include "decode/text/number_text.hpp"
#include "description/text/hex_digit.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Result;
using Address = Memory::Address;

constexpr Address kTop = ~Address{0};

// Of two conflicts, the one whose later byte came in first, and of those the lowest address.
void keep_first(std::optional<Conflict>& kept, const Conflict& found) {
  if (!kept || found.position < kept->position ||
      (found.position == kept->position && found.address < kept->address)) {
    kept = found;
  }
}

// Two bytes at one address, each with its position among the bytes given; nothing when they
// agree.
std::optional<Conflict> conflict_of(Address address, std::uint8_t a, std::uint64_t a_position,
                                    std::uint8_t b, std::uint64_t b_position) {
  if (a == b) return std::nullopt;
  // The larger position came in later: with a at 9 and b at 4 the two swap, so b's value becomes
  // the held one and the conflict's position is 9.
  if (a_position > b_position) {
    std::swap(a, b);
    std::swap(a_position, b_position);
  }
  return Conflict{b_position, address, a, b};
}

}  // namespace

std::string byte_text(std::uint8_t byte) {
  using silkmap::parsers::kLowerHexDigits;
  return {'0', 'x', kLowerHexDigits[byte >> 4], kLowerHexDigits[byte & 0xf]};
}

silkmap::parsers::Error Conflict::error() const {
  return silkmap::parsers::Error(std::string(NumberText::padded_hex(address).view()) + " holds " +
                                 byte_text(held) + " from an earlier line, this one gives " +
                                 byte_text(given));
}

MemoryBuilder MemoryBuilder::locating(const Conflict& conflict) {
  MemoryBuilder builder;
  builder.locating_ = conflict;
  return builder;
}

Result<void> MemoryBuilder::count(std::uint64_t given) {
  // The conflict is in this put when its position falls among the bytes now counted: with position
  // 20 and 16 counted so far, a put of 16 has it, as 20 - 16 = 4 is below 16. The first test keeps
  // the subtraction from wrapping.
  const bool gives_it = locating_->position >= given_ && locating_->position - given_ < given;
  given_ += given;
  if (gives_it) return fail(locating_->error().message());
  return {};
}

Result<void> MemoryBuilder::put(Address start, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  if (locating_) return count(bytes.size());
  // bytes_ never grows past kMaxBytes, so the subtraction cannot wrap. The limit also keeps a
  // run's offset within the 40 bits that Run::place leaves for it.
  if (bytes.size() > Memory::kMaxBytes - bytes_.size()) {
    return fail("the dump gives more than 2^40 bytes");
  }
  // The common case of a dump read in address order: the bytes go on after the last ones.
  if (!runs_.empty()) {
    Run& last = runs_.back();
    // The last run can grow only if the addresses meet without wrapping, its bytes are still the
    // tail of bytes_ (a repeat may have appended its line since), and the new size fits the size
    // bits.
    if (last.last() != kTop && last.last() + 1 == start &&
        last.offset() + last.size() == bytes_.size() &&
        bytes.size() <= Memory::kMaxRunSize - last.size()) {
      last.set(last.offset(), last.size() + bytes.size());
      bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
      return {};
    }
  }
  add_run(start, bytes);
  return {};
}

void MemoryBuilder::add_run(Address start, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t size = std::min<std::size_t>(bytes.size(), Memory::kMaxRunSize);
    // While the flag holds, the last run has the highest end, so comparing with it alone is
    // enough. Once a run starts at or below that end, build has to sort and trim.
    if (!runs_.empty() && start <= runs_.back().last()) runs_in_order_ = false;
    Run run;
    run.start = start;
    run.set(bytes_.size(), size);
    runs_.push_back(run);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    bytes = bytes.subspan(size);
    start += size;  // more bytes follow only below 2^64
  }
}

Result<void> MemoryBuilder::repeat(Address first, Address last,
                                   std::span<const std::uint8_t> line) {
  if (line.empty()) return {};
  if (locating_) return count(line.size());
  if (line.size() > Memory::kMaxBytes - bytes_.size()) {
    return fail("the dump gives more than 2^40 bytes");
  }
  // The line is stored once, however often it is laid, and so takes up one line's worth of
  // positions, just as count adds only line.size() while locating.
  repeats_.push_back(
      Repeat{first, last, bytes_.size(), static_cast<std::uint32_t>(line.size()), 0});
  bytes_.insert(bytes_.end(), line.begin(), line.end());
  return {};
}

void MemoryBuilder::settle_runs(std::optional<Conflict>& conflict) {
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
    return a.start != b.start ? a.start < b.start : a.offset() < b.offset();
  });
  // Runs below index kept are sorted and apart, so the last of them reaches highest and is the
  // only one a further run is checked against.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run run = runs_[i];
    if (kept > 0 && run.start <= runs_[kept - 1].last()) {
      const Run& before = runs_[kept - 1];
      const Address to = std::min(run.last(), before.last());
      // Both runs' bytes came in in address order: the first pair that differs is the one
      // whose later byte came in first.
      for (Address at = run.start;; ++at) {
        // When before was itself cut, run.start may lie below before.start. The unsigned
        // difference then wraps, and the sum lands on the bytes cut off, which are still in
        // bytes_.
        const std::uint64_t a = before.offset() + (at - before.start);
        const std::uint64_t b = run.offset() + (at - run.start);
        if (auto found = conflict_of(at, bytes_[a], a, bytes_[b], b)) {
          keep_first(conflict, *found);
          break;
        }
        // Tested after the comparison, not as a loop condition, because `to` can be kTop, where at
        // <= to would never turn false.
        if (at == to) break;
      }
      if (run.last() <= before.last()) continue;
      // With 0x10 to 0x1f kept and a run from 0x18 to 0x27, cut is 8: the run now starts at 0x20,
      // its offset moves on by 8 and 8 bytes remain.
      const std::uint64_t cut = before.last() - run.start + 1;
      run.start += cut;
      run.set(run.offset() + cut, run.size() - cut);
    }
    runs_[kept++] = run;
  }
  runs_.resize(kept);
}

void MemoryBuilder::settle_repeats(std::optional<Conflict>& conflict) {
  std::sort(repeats_.begin(), repeats_.end(), [](const Repeat& a, const Repeat& b) {
    return a.first != b.first ? a.first < b.first : a.offset < b.offset;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < repeats_.size(); ++i) {
    Repeat repeat = repeats_[i];
    if (kept > 0 && repeat.first <= repeats_[kept - 1].last) {
      const Repeat& before = repeats_[kept - 1];
      const Address to = std::min(repeat.last, before.last);
      // Two repeated lines agree everywhere once they agree over the length in which both
      // come back to where they started.
      const std::uint64_t cycle = std::lcm<std::uint64_t>(repeat.period, before.period);
      // Periods 4 and 6 have a cycle of 12, so 12 addresses at most are compared, however long the
      // overlap.
      const Address last = to - repeat.first < cycle ? to : repeat.first + (cycle - 1);
      for (Address at = repeat.first;; ++at) {
        if (auto found = conflict_of(at, bytes_[before.index_of(at)], before.offset,
                                     bytes_[repeat.index_of(at)], repeat.offset)) {
          keep_first(conflict, *found);
          break;
        }
        if (at == last) break;
      }
      if (repeat.last <= before.last) continue;
      const std::uint64_t cut = before.last - repeat.first + 1;
      // The new first address lies `cut` bytes further on in the laid line: period 16, phase 0 and
      // cut 20 give phase 4. Reducing cut first keeps the sum from wrapping.
      repeat.phase =
          static_cast<std::uint32_t>((repeat.phase + cut % repeat.period) % repeat.period);
      repeat.first += cut;
    }
    repeats_[kept++] = repeat;
  }
  repeats_.resize(kept);
}

// Trims nothing: a run and a repeat that agree may go on sharing addresses, and held_at asks the
// runs first. Both lists must be settled before this. A repeat that ends before one run also ends
// before the later ones, so next only moves forward, while k starts again from it because one
// repeat can span several runs.
void MemoryBuilder::compare_runs_with_repeats(std::optional<Conflict>& conflict) const {
  std::size_t next = 0;
  for (const Run& run : runs_) {
    while (next < repeats_.size() && repeats_[next].last < run.start) ++next;
    for (std::size_t k = next; k < repeats_.size() && repeats_[k].first <= run.last(); ++k) {
      const Repeat& repeat = repeats_[k];
      const Address to = std::min(run.last(), repeat.last);
      for (Address at = std::max(run.start, repeat.first);; ++at) {
        const std::uint64_t a = run.offset() + (at - run.start);
        if (auto found =
                conflict_of(at, bytes_[a], a, bytes_[repeat.index_of(at)], repeat.offset)) {
          keep_first(conflict, *found);
          break;
        }
        if (at == to) break;
      }
    }
  }
}

std::variant<Memory, Conflict> MemoryBuilder::build() {
  std::optional<Conflict> conflict;
  // Runs given in rising order without overlap are already sorted and apart, so the sort and the
  // comparison are skipped.
  if (!runs_in_order_) settle_runs(conflict);
  settle_repeats(conflict);
  if (!repeats_.empty()) compare_runs_with_repeats(conflict);
  Memory memory;
  // The vectors are taken before a conflict is returned, so they are left empty in either case.
  memory.bytes_ = std::exchange(bytes_, {});
  memory.runs_ = std::exchange(runs_, {});
  memory.repeats_ = std::exchange(repeats_, {});
  runs_in_order_ = true;
  if (conflict) return *conflict;
  return memory;
}

std::optional<Memory::Held> Memory::held_at(Address address) const {
  // upper_bound gives the first run that starts past the address; as the runs are apart, only the
  // one before it can hold the address.
  const auto run = std::upper_bound(runs_.begin(), runs_.end(), address,
                                    [](Address at, const Run& r) { return at < r.start; });
  if (run != runs_.begin() && address <= std::prev(run)->last()) {
    const Run& found = *std::prev(run);
    return Held{found.offset() + (address - found.start), found.last()};
  }
  const auto repeat = std::upper_bound(repeats_.begin(), repeats_.end(), address,
                                       [](Address at, const Repeat& r) { return at < r.first; });
  if (repeat != repeats_.begin() && address <= std::prev(repeat)->last) {
    const Repeat& found = *std::prev(repeat);
    return Held{found.index_of(address), found.last};
  }
  return std::nullopt;
}

std::optional<std::uint8_t> Memory::byte_at(Address address) const {
  const std::optional<Held> held = held_at(address);
  if (!held) return std::nullopt;
  return bytes_[held->index];
}

std::optional<Word> Memory::word_at(Address start, std::uint64_t count, Endian endian) const {
  // Compares without forming start + count, which could wrap: at start = kTop only a count of 1
  // passes.
  if (count == 0 || count - 1 > kTop - start) return std::nullopt;
  const Address end = start + (count - 1);
  // Goes from one run or repeat to the next instead of byte by byte. The step past held->last
  // cannot wrap, because it is taken only below end.
  for (Address at = start;;) {
    const std::optional<Held> held = held_at(at);
    if (!held) return std::nullopt;
    if (held->last >= end) break;
    at = held->last + 1;
  }
  // Of more than eight bytes, the first eight little-endian or the last eight big-endian make
  // the value.
  const std::size_t take = count < kWordBytes ? static_cast<std::size_t>(count) : kWordBytes;
  // For 12 bytes at 0x100, end is 0x10b: little-endian reads from 0x100, big-endian from 0x104.
  const Address from = endian == Endian::Little ? start : end - (take - 1);
  std::array<std::uint8_t, kWordBytes> bytes{};
  for (std::size_t i = 0; i < take; ++i) bytes[i] = *byte_at(from + i);
  return unpack_word(std::span<const std::uint8_t>(bytes.data(), take), endian);
}

std::optional<Memory::Stretch> Memory::stretch_from(Address from) const {
  // Entries of one list are apart, so their ends rise with their starts and can be searched by
  // end.
  auto run = std::partition_point(runs_.begin(), runs_.end(),
                                  [from](const Run& r) { return r.last() < from; });
  auto repeat = std::partition_point(repeats_.begin(), repeats_.end(),
                                     [from](const Repeat& r) { return r.last < from; });
  const bool runs_left = run != runs_.end();
  const bool repeats_left = repeat != repeats_.end();
  if (!runs_left && !repeats_left) return std::nullopt;
  Stretch stretch;
  if (runs_left && (!repeats_left || run->start <= repeat->first)) {
    stretch = {run->start, run->last()};
    ++run;
  } else {
    stretch = {repeat->first, repeat->last};
    ++repeat;
  }
  // Whatever starts inside the stretch or just after it goes on with it.
  for (bool grew = true; grew && stretch.last != kTop;) {
    grew = false;
    for (; run != runs_.end() && run->start <= stretch.last + 1; ++run, grew = true) {
      stretch.last = std::max(stretch.last, run->last());
      // Past kTop the + 1 in the loop condition would wrap to 0, and no address is left to add.
      if (stretch.last == kTop) return stretch;
    }
    for (; repeat != repeats_.end() && repeat->first <= stretch.last + 1; ++repeat, grew = true) {
      stretch.last = std::max(stretch.last, repeat->last);
      if (stretch.last == kTop) return stretch;
    }
  }
  return stretch;
}

}  // namespace hexlore
