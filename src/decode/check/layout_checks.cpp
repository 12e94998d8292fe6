/*
 * Finds registers that overlap and registers outside their peripheral's address blocks. For
 * overlaps, all registers of all peripherals are sorted by start address and swept once, with a
 * short list of earlier spans that still reach the current one. Each clash goes to overlap, which
 * puts the two in description order and judges them by different rules within one peripheral and
 * across two. The block check is a separate walk and needs the record facts, without which it says
 * nothing.
 */
#include "decode/check/layout_checks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "decode/check/check_text.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Access;
using silkmap::parsers::Peripheral;
using silkmap::parsers::RecordFacts;
using silkmap::parsers::Register;
using silkmap::parsers::Word;

// A register's bytes, one at least: [start, end), the end saturated at 2^64.
struct Span {
  Word start = 0;
  Word end = 0;
  Place place;
  const Register* reg = nullptr;
};

Word bytes_of(const Register& reg) {
  // Rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2. A width of 0 still gives one byte,
  // so that no span is empty.
  return reg.width <= 8 ? 1 : (Word{reg.width} + 7) / 8;
}

Word end_of(Word start, Word bytes) {
  Word end = 0;
  // A register at the very top of the address space would otherwise wrap to a small end and seem
  // to overlap nothing.
  return __builtin_add_overflow(start, bytes, &end) ? ~Word{0} : end;
}

std::vector<Span> spans_by_address(const silkmap::parsers::Hwio& description) {
  std::vector<Span> spans;
  for (std::size_t p = 0; p < description.peripherals.size(); ++p) {
    const auto& registers = description.peripherals[p].registers;
    for (std::size_t r = 0; r < registers.size(); ++r) {
      const Register& reg = registers[r];
      spans.push_back({reg.addr, end_of(reg.addr, bytes_of(reg)), Place{p, r + 1, 0}, &reg});
    }
  }
  // Registers with the same start stay in description order. The sweep relies on ascending starts:
  // a span dropped as ended can never meet a later one.
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
  return spans;
}

// Holds references to the description and the findings, and a facts pointer that may be null, so
// each use of the facts tests it first.
class LayoutChecker {
 public:
  LayoutChecker(const silkmap::parsers::Hwio& description, FindingList& findings)
      : description_(description), facts_(description.facts()), findings_(findings) {}

  // Each register against those that start at or below it and reach past its start, the
  // kMostClashesSaid of them that reach furthest.
  void check_overlaps() {
    std::vector<Span> open;
    for (const Span& span : spans_by_address(description_)) {
      // Ends are exclusive, so touching is not overlapping: with [0,4) and [2,4) open, a register
      // starting at 4 drops both. Whatever is left starts at or below this span and reaches past
      // its start, hence shares a byte with it.
      std::erase_if(open, [&span](const Span& earlier) { return earlier.end <= span.start; });
      for (const Span& earlier : open) overlap(earlier, span);
      // Added only after the comparison, or the span would clash with itself.
      keep_open(open, span);
    }
  }

  void check_address_blocks() {
    if (facts_ == nullptr) return;
    for (std::size_t p = 0; p < description_.peripherals.size(); ++p) {
      const Peripheral& peripheral = description_.peripherals[p];
      const silkmap::parsers::PeripheralFacts* own = facts_->of_peripheral(&peripheral);
      // With no blocks listed, every register would count as outside.
      if (own == nullptr || own->address_blocks.empty()) continue;
      for (std::size_t r = 0; r < peripheral.registers.size(); ++r) {
        const Register& reg = peripheral.registers[r];
        // Address blocks are given relative to the peripheral's base, registers here by absolute
        // address.
        const Word offset = reg.addr - peripheral.addr;
        if (in_a_block(offset, bytes_of(reg), own->address_blocks)) continue;
        findings_.add(Place{p, r + 1, 0}, Severity::Warning, "W304",
                      "at offset " + short_hex_text(offset) + ", outside every address block of " +
                          name_text(peripheral.name));
      }
    }
  }

 private:
  static bool in_a_block(Word offset, Word bytes,
                         const std::vector<silkmap::parsers::AddressBlock>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const auto& block) {
      // The whole register must lie in one block: with a block of offset 0 and size 0x100, a
      // 4-byte register at 0xFE ends at 0x102 and is outside. A register across two adjoining
      // blocks is outside as well. Both ends saturate alike, so a block up to the top of the
      // address space still holds a register there.
      return offset >= block.offset && end_of(offset, bytes) <= end_of(block.offset, block.size);
    });
  }

  // `span` among the open ones, unless kMostClashesSaid of them reach as far; the one that ends
  // first gives way to it.
  static void keep_open(std::vector<Span>& open, const Span& span) {
    // The cap bounds the work for each register when very many lie over one another. Keeping the
    // spans with the furthest ends keeps those most likely to meet later registers; on equal ends
    // the one already open stays.
    if (open.size() >= kMostClashesSaid) {
      const auto ends_first = std::min_element(
          open.begin(), open.end(), [](const Span& a, const Span& b) { return a.end < b.end; });
      if (ends_first->end >= span.end) return;
      open.erase(ends_first);
    }
    open.push_back(span);
  }

  // Said at the one of the two that comes later in the description.
  void overlap(const Span& a, const Span& b) {
    // The sweep meets the two in address order, which may be the reverse of their order in the
    // description. Places compare by peripheral first, so the first one's peripheral index is
    // never the greater.
    const auto [first, later] = a.place < b.place ? std::pair(a, b) : std::pair(b, a);
    if (first.place.peripheral == later.place.peripheral) {
      same_peripheral(first, later);
    } else {
      other_peripheral(first, later);
    }
  }

  void same_peripheral(const Span& first, const Span& later) {
    // Declared alternates are meant to overlap and are passed over before access is looked at, so
    // they do not even get the note.
    if (alternates(*first.reg, *later.reg)) return;
    const std::string other = name_text(first.reg->name);
    if (one_way_each(*first.reg, *later.reg)) {
      findings_.add(
          later.place, Severity::Note, "N302",
          "shares its address with register " + other + ": one is read-only, the other write-only");
      return;
    }
    findings_.add(later.place, Severity::Error, "E301",
                  "overlaps register " + other + " at " + padded_hex_text(first.reg->addr));
  }

  void other_peripheral(const Span& first, const Span& later) {
    // The pair is recorded before the alternate test, so each two peripherals are judged once, at
    // their first overlap in address order. The places come in description order, so a pair has a
    // single key.
    if (!told_.insert({first.place.peripheral, later.place.peripheral}).second) return;
    const Peripheral& a = description_.peripherals[first.place.peripheral];
    const Peripheral& b = description_.peripherals[later.place.peripheral];
    // The reference may stand at either of the two peripherals, so both directions are tried.
    if (names_as_alternate(a, b) || names_as_alternate(b, a)) return;
    findings_.add(later.place, Severity::Error, "E303",
                  "overlaps register " + findings_.path_of(first.place) + " of another peripheral");
  }

  bool names_as_alternate(const Peripheral& peripheral, const Peripheral& other) const {
    if (facts_ == nullptr) return false;
    const silkmap::parsers::PeripheralFacts* own = facts_->of_peripheral(&peripheral);
    return own != nullptr && own->alternate_peripheral == other.name;
  }

  static bool one_way_each(const Register& a, const Register& b) {
    const auto write_only = [](const Register& reg) {
      return reg.access == Access::WriteOnly || reg.access == Access::WriteOnce;
    };
    // Both must declare their access: a read-write register over a read-only one remains an error.
    return (a.access == Access::ReadOnly && write_only(b)) ||
           (b.access == Access::ReadOnly && write_only(a));
  }

  bool alternates(const Register& a, const Register& b) const {
    if (facts_ == nullptr) return false;
    const silkmap::parsers::RegisterFacts* fa = facts_->of_register(&a);
    const silkmap::parsers::RegisterFacts* fb = facts_->of_register(&b);
    if (fa == nullptr || fb == nullptr) return false;
    // Two alternates of one register are alternates of each other too.
    const bool same_alternate =
        !fa->alternate_register.empty() && fa->alternate_register == fb->alternate_register;
    return fa->alternate_register == b.name || fb->alternate_register == a.name || same_alternate ||
           !fa->alternate_group.empty() || !fb->alternate_group.empty() ||
           !fa->alternate_cluster.empty() || !fb->alternate_cluster.empty();
  }

  const silkmap::parsers::Hwio& description_;
  const RecordFacts* facts_;
  FindingList& findings_;
  std::set<std::pair<std::size_t, std::size_t>> told_;  // peripherals whose overlap was said
};

}  // namespace

void check_layout(const silkmap::parsers::Hwio& description, FindingList& findings) {
  LayoutChecker checker(description, findings);
  checker.check_overlaps();
  checker.check_address_blocks();
}

}  // namespace hexlore
