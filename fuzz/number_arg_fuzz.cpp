// Feeds arbitrary text to the reader of the decode subcommand's numbers and checks it against
// the standard library's digit reader: the same value where both read one, the same reason
// where the text is refused, and a value read back the same from its decimal and its "0x"
// spelling.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decode/input/input_number.hpp"
#include "number_args.hpp"

namespace {

struct Expected {
  std::uint64_t value = 0;
  hexlore::DigitsFault fault = hexlore::DigitsFault::None;
};

// The rule written out with std::from_chars: "0x" or "0X" makes it hexadecimal, one "+" may
// lead (but is no number on its own), and a run of digits too long to fit fails before any
// bad character after it.
Expected reference(std::string_view text) {
  unsigned base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return {0, hexlore::DigitsFault::Empty};
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return {0, hexlore::DigitsFault::InvalidDigit};  // a sign alone
  Expected expected;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected.value,
                                            static_cast<int>(base));
  if (error == std::errc::result_out_of_range) return {0, hexlore::DigitsFault::Overflow};
  if (error != std::errc() || end != text.data() + text.size()) {
    return {0, hexlore::DigitsFault::InvalidDigit};
  }
  return expected;
}

void expect_reads_as(const std::string& text, std::uint64_t value) {
  const auto read = hexlore::parse_number_arg(text);
  if (!read || *read != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = hexlore::parse_number_arg(text);
  const Expected expected = reference(text);
  if (expected.fault == hexlore::DigitsFault::None) {
    if (!read || *read != expected.value) std::abort();
    expect_reads_as(std::to_string(*read), *read);
    char hex[2 + 16] = {'0', 'x'};
    const auto written = std::to_chars(hex + 2, hex + sizeof hex, *read, 16);
    expect_reads_as(std::string(hex, written.ptr), *read);
  } else if (read || read.error().message() != hexlore::digits_fault_reason(expected.fault)) {
    std::abort();
  }
  return 0;
}
