// A synthetic SVD file of a chosen size, the same bytes on every run: peripherals with plain
// registers and fields in all three position forms, enumerated values, register arrays with
// dimIndex lists, cluster arrays, and derivedFrom on peripherals, registers and value
// blocks, with descriptions at every level as vendor files have them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace bench {

// Builds the document as text in one growing string, adding whole peripherals until the requested
// size is reached. Three full peripherals are followed by one that derives from the last of them.
// Field widths, gaps, reset values and section numbers come from a small generator whose state
// runs on through the document, so adding, removing or reordering a draw changes what follows. A
// new object starts from the same state and gives the same bytes; a second generate on one object
// continues the sequence.
class SvdGenerator {
 public:
  // At least `min_bytes` bytes of SVD.
  std::string generate(std::size_t min_bytes) {
    out_.clear();
    // The size is checked only before each peripheral, so the text overshoots min_bytes by up to
    // one peripheral and the closing tags; the extra 1 MiB leaves room for that without a
    // reallocation.
    out_.reserve(min_bytes + (1u << 20));
    out_ +=
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<device schemaVersion=\"1.3\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <vendor>Generated</vendor>\n  <name>GENCHIP</name>\n  <version>1.0</version>\n"
        "  <description>Synthetic device for loading benchmarks</description>\n"
        "  <addressUnitBits>8</addressUnitBits>\n  <width>32</width>\n  <size>32</size>\n"
        "  <access>read-write</access>\n  <resetValue>0x00000000</resetValue>\n"
        "  <resetMask>0xFFFFFFFF</resetMask>\n  <peripherals>\n";
    for (unsigned p = 0; out_.size() < min_bytes; ++p) {
      // p = 3 derives from PERIPH2, p = 7 from PERIPH6: the base is a full peripheral already
      // written, so derivations never chain or point forward.
      if (p % 4 == 3) {
        derived_peripheral(p);
      } else {
        peripheral(p);
      }
    }
    out_ += "  </peripherals>\n</device>\n";
    return std::move(out_);
  }

 private:
  // A linear congruential step modulo 2^32, relying on unsigned wraparound. The low bits of such a
  // sequence repeat with short periods, so the lowest 8 are dropped and results stay below 2^24.
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

  void line(int indent, const std::string& text) {
    out_.append(static_cast<std::size_t>(indent) * 2, ' ');
    out_ += text;
    out_ += '\n';
  }

  // Pads to at least 8 digits, so 0x200 becomes 0x00000200. The longest result, 16 digits with
  // prefix and terminator, takes 19 of the 24 bytes.
  static std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
  }

  void description(int indent, const std::string& what) {
    line(indent, "<description>" + what + ": configures the behaviour of the block, see the " +
                     "reference manual section " + std::to_string(next() % 40 + 1) +
                     "</description>");
  }

  void derived_peripheral(unsigned p) {
    line(2, "<peripheral derivedFrom=\"PERIPH" + std::to_string(p - 1) + "\">");
    line(3, "<name>PERIPH" + std::to_string(p) + "</name>");
    line(3, "<baseAddress>" + hex(0x40000000u + p * 0x10000u) + "</baseAddress>");
    line(3, "<interrupt><name>PERIPH" + std::to_string(p) + "_IRQ</name><value>" +
                std::to_string(p % 200) + "</value></interrupt>");
    line(2, "</peripheral>");
  }

  void peripheral(unsigned p) {
    line(2, "<peripheral>");
    line(3, "<name>PERIPH" + std::to_string(p) + "</name>");
    description(3, "Peripheral " + std::to_string(p));
    line(3, "<groupName>GROUP" + std::to_string(p % 16) + "</groupName>");
    // Peripherals lie 0x10000 apart: p = 2 gives 0x40020000. The registers below reach offset
    // 0x4D0, inside the 0x1000 address block.
    line(3, "<baseAddress>" + hex(0x40000000u + p * 0x10000u) + "</baseAddress>");
    line(3,
         "<addressBlock><offset>0x0</offset><size>0x1000</size><usage>registers</usage></"
         "addressBlock>");
    line(3, "<registers>");
    // REG0 to REG23 fill offsets 0x0 to 0x5C, below the alias at 0x100. r also serves as kind, so
    // access, reset value and field count vary between them.
    for (unsigned r = 0; r < 24; ++r) reg(4, "REG" + std::to_string(r), r * 4, r);
    line(4, "<register derivedFrom=\"REG0\">");
    line(5, "<name>REG0_ALIAS</name>");
    description(5, "Alias of REG0");
    line(5, "<addressOffset>0x100</addressOffset>");
    line(4, "</register>");
    line(4, "<register>");
    // Expands to ARR0 to ARR7 at 0x200 to 0x21C.
    line(5, "<dim>8</dim><dimIncrement>0x4</dimIncrement><dimIndex>0-7</dimIndex>");
    reg_body(5, "ARR%s", 0x200, 3);
    line(4, "</register>");
    line(4, "<cluster>");
    // Without a dimIndex the elements count from 0: CH[0] to CH[3] at 0x400, 0x440, 0x480 and
    // 0x4C0. The five registers inside end at 0x14, well within the 0x40 step.
    line(5, "<dim>4</dim><dimIncrement>0x40</dimIncrement>");
    line(5, "<name>CH[%s]</name>");
    description(5, "Channel");
    line(5, "<addressOffset>0x400</addressOffset>");
    for (unsigned r = 0; r < 5; ++r) reg(5, "CREG" + std::to_string(r), r * 4, r + 7);
    line(4, "</cluster>");
    line(3, "</registers>");
    line(2, "</peripheral>");
  }

  void reg(int indent, const std::string& name, unsigned offset, unsigned kind) {
    line(indent, "<register>");
    reg_body(indent + 1, name, offset, kind);
    line(indent, "</register>");
  }

  // Kept apart from reg so that the register array can put its dim elements before the shared
  // content.
  void reg_body(int indent, const std::string& name, unsigned offset, unsigned kind) {
    line(indent, "<name>" + name + "</name>");
    description(indent, "Register " + name);
    line(indent, "<addressOffset>" + hex(offset) + "</addressOffset>");
    if (kind % 5 == 1) line(indent, "<access>read-only</access>");
    if (kind % 7 == 2) line(indent, "<access>write-only</access>");
    if (kind % 3 == 0) line(indent, "<resetValue>" + hex(next()) + "</resetValue>");
    line(indent, "<fields>");
    unsigned bit = 0;
    // Asks for 4 to 10 fields, fewer if the 32 bits run out. The first four take at most 19 bits
    // with their gaps, so F0 to F3 exist in every register.
    for (unsigned f = 0; bit < 32 && f < 4 + kind % 7; ++f) {
      const unsigned width = 1 + next() % 4;
      // No field may pass bit 31: a width of 3 at bit 30 ends the list.
      if (bit + width > 32) break;
      std::string field_name = "F";
      field_name += std::to_string(f);
      field(indent + 1, field_name, bit, width, f);
      bit += width + next() % 2;
    }
    line(indent, "</fields>");
  }

  void field(int indent, const std::string& name, unsigned bit, unsigned width, unsigned f) {
    line(indent, "<field>");
    line(indent + 1, "<name>" + name + "</name>");
    description(indent + 1, "Field " + name);
    // The forms rotate with f. At bit 4 with width 3, F0 would give offset 4 and width 3, F1 lsb 4
    // and msb 6, F2 [6:4].
    switch (f % 3) {
      case 0:
        line(indent + 1, "<bitOffset>" + std::to_string(bit) + "</bitOffset><bitWidth>" +
                             std::to_string(width) + "</bitWidth>");
        break;
      case 1:
        line(indent + 1, "<lsb>" + std::to_string(bit) + "</lsb><msb>" +
                             std::to_string(bit + width - 1) + "</msb>");
        break;
      default:
        line(indent + 1, "<bitRange>[" + std::to_string(bit + width - 1) + ":" +
                             std::to_string(bit) + "]</bitRange>");
        break;
    }
    line(indent + 1, "<access>read-write</access>");
    if (f % 4 == 1) {
      line(indent + 1, "<enumeratedValues>");
      line(indent + 2, "<name>" + name + "_VALUES</name>");
      // Values stay within the field and stop at six: width 1 gives 0 and 1, width 3 gives 0 to 5.
      for (unsigned v = 0; v < (1u << width) && v < 6; ++v) {
        line(indent + 2, "<enumeratedValue><name>VAL" + std::to_string(v) +
                             "</name><description>Value " + std::to_string(v) +
                             "</description><value>" + std::to_string(v) +
                             "</value></enumeratedValue>");
      }
      line(indent + 1, "</enumeratedValues>");
    } else if (f == 3 && ++registers_with_fields_ % 16 == 0) {
      // About one register in sixteen shares a value block by derivedFrom: more than the
      // vendor files that do it at all (k210: 22 blocks in 2,440 registers).
      line(indent + 1, "<enumeratedValues derivedFrom=\"F1_VALUES\"/>");
    }
    line(indent, "</field>");
  }

  std::string out_;
  std::uint32_t state_ = 12345;
  unsigned registers_with_fields_ = 0;
};

}  // namespace bench
