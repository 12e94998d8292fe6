// SVD files of one shape each, for the costs that grow with one kind of element: many
// elements copied by derivedFrom (beside the same file with every copy written out), and
// small files whose arrays ask for more than a description may hold.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

inline std::string svd_device(const std::string& peripherals) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device>\n  <name>SHAPES</name>\n"
         "  <peripherals>\n" +
         peripherals + "  </peripherals>\n</device>\n";
}

// The bases every copy names stand last, as far as can be from the copies that name them.
constexpr std::size_t kBases = 64;

inline std::string shape_fields(std::size_t b) {
  std::string out = "<fields>";
  for (std::size_t f = 0; f < 4; ++f) {
    out += "<field><name>F" + std::to_string(f) + "</name><bitOffset>" +
           std::to_string(f * 8 + b % 4) + "</bitOffset><bitWidth>4</bitWidth></field>";
  }
  return out + "</fields>";
}

// One peripheral of `count` registers; with `derived` each but the bases derives from one of
// them, else each holds the same fields itself.
inline std::string registers_file(std::size_t count, bool derived) {
  std::string registers;
  for (std::size_t r = kBases; r < count; ++r) {
    const std::string base = std::to_string(r % kBases);
    const std::string own = "<name>R" + std::to_string(r) + "</name><addressOffset>" +
                            std::to_string(r * 4) + "</addressOffset>";
    registers += derived ? "      <register derivedFrom=\"B" + base + "\">" + own + "</register>\n"
                         : "      <register>" + own + shape_fields(r % kBases) + "</register>\n";
  }
  for (std::size_t b = 0; b < kBases; ++b) {
    registers += "      <register><name>B" + std::to_string(b) + "</name><addressOffset>" +
                 std::to_string(b * 4) + "</addressOffset>" + shape_fields(b) + "</register>\n";
  }
  return svd_device(
      "    <peripheral><name>P</name><baseAddress>0x40000000</baseAddress>"
      "<registers>\n" +
      registers + "    </registers></peripheral>\n");
}

// `count` peripherals of one register each, copies of the bases or written out.
inline std::string peripherals_file(std::size_t count, bool derived) {
  std::string peripherals;
  const auto body = [](std::size_t b) {
    return "<registers><register><name>R</name>" + shape_fields(b) + "</register></registers>";
  };
  for (std::size_t p = kBases; p < count; ++p) {
    const std::string own = "<name>P" + std::to_string(p) + "</name><baseAddress>" +
                            std::to_string(p * 0x100) + "</baseAddress>";
    peripherals += derived ? "    <peripheral derivedFrom=\"B" + std::to_string(p % kBases) +
                                 "\">" + own + "</peripheral>\n"
                           : "    <peripheral>" + own + body(p % kBases) + "</peripheral>\n";
  }
  for (std::size_t b = 0; b < kBases; ++b) {
    peripherals += "    <peripheral><name>B" + std::to_string(b) + "</name><baseAddress>" +
                   std::to_string(b * 0x100) + "</baseAddress>" + body(b) + "</peripheral>\n";
  }
  return svd_device(peripherals);
}

// `count` fields in one register, or value blocks in one field, copied from the last ones.
inline std::string fields_file(std::size_t count, bool derived) {
  std::string fields;
  for (std::size_t f = kBases; f < count; ++f) {
    const std::string base = std::to_string(f % kBases);
    fields += derived ? "<field derivedFrom=\"B" + base + "\"><name>F" + std::to_string(f) +
                            "</name></field>\n"
                      : "<field><name>F" + std::to_string(f) + "</name><bitOffset>" +
                            std::to_string(f % 32) + "</bitOffset></field>\n";
  }
  for (std::size_t b = 0; b < kBases; ++b) {
    fields += "<field><name>B" + std::to_string(b) + "</name><bitOffset>" + std::to_string(b % 32) +
              "</bitOffset></field>\n";
  }
  return svd_device(
      "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
      "<register><name>R</name><fields>\n" +
      fields + "</fields></register></registers></peripheral>\n");
}

inline std::string value_blocks_file(std::size_t count, bool derived) {
  const auto values = [](std::size_t b) {
    return "<enumeratedValue><name>V" + std::to_string(b) + "</name><value>" +
           std::to_string(b % 16) + "</value></enumeratedValue>";
  };
  std::string blocks;
  for (std::size_t e = kBases; e < count; ++e) {
    blocks += derived ? "<enumeratedValues derivedFrom=\"E" + std::to_string(e % kBases) + "\"/>\n"
                      : "<enumeratedValues>" + values(e % kBases) + "</enumeratedValues>\n";
  }
  for (std::size_t b = 0; b < kBases; ++b) {
    blocks += "<enumeratedValues><name>E" + std::to_string(b) + "</name>" + values(b) +
              "</enumeratedValues>\n";
  }
  return svd_device(
      "<peripheral><name>P</name><baseAddress>0</baseAddress><registers><register><name>R"
      "</name><fields><field><name>F</name><bitOffset>0</bitOffset><bitWidth>4</bitWidth>\n" +
      blocks + "</field></fields></register></registers></peripheral>\n");
}

// Copies that name one element each of an array, behind as many arrays of one element
// named alike: every search passes over those to the one array that has the element.
inline std::string array_elements_file(std::size_t count, bool derived) {
  const std::size_t copies = count / 2;
  std::string registers;
  for (std::size_t c = 1; c <= copies; ++c) {
    const std::string own = "<name>D" + std::to_string(c) + "</name><addressOffset>" +
                            std::to_string(c * 4) + "</addressOffset>";
    registers +=
        derived ? "<register derivedFrom=\"X" + std::to_string(c) + "\">" + own + "</register>\n"
                : "<register>" + own + shape_fields(0) + "</register>\n";
  }
  for (std::size_t a = 0; a < count - copies; ++a) {
    registers += "<register><name>X%s</name><dim>1</dim>" + shape_fields(0) + "</register>\n";
  }
  registers += "<register><name>X%s</name><dim>" + std::to_string(copies + 1) +
               "</dim><dimIncrement>4</dimIncrement>" + shape_fields(0) + "</register>\n";
  return svd_device("<peripheral><name>P</name><baseAddress>0</baseAddress><registers>\n" +
                    registers + "</registers></peripheral>\n");
}

// `levels` clusters nested in each other, each an array of 4,096: 4096^levels registers
// from a few hundred bytes.
inline std::string nested_arrays_file(int levels) {
  std::string inside = "<register><name>R%s</name><dim>4096</dim></register>";
  for (int i = 1; i < levels; ++i) {
    inside =
        "<cluster><name>C" + std::to_string(i) + "%s</name><dim>4096</dim>" + inside + "</cluster>";
  }
  return svd_device("<peripheral><name>UART0</name><baseAddress>0</baseAddress><registers>" +
                    inside + "</registers></peripheral>\n");
}

}  // namespace bench
