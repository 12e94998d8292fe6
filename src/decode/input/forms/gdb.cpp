#include "decode/input/forms/gdb.hpp"

#include <string>

#include "decode/input/forms/hex_scan.hpp"
#include "decode/input/forms/prompt_line.hpp"
#include "decode/input/forms/value_line.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr std::string_view kName = "gdb";

// Past the address, the optional " <symbol+offset>" and the colon.
bool skip_address(HexScan& scan, Word& address) {
  std::size_t digits = 0;
  if (!scan.skip("0x") || !scan.number(address, digits)) return false;
  if (scan.skip(" <")) {
    const std::size_t close = scan.rest().find(">:");
    if (close == std::string_view::npos) return false;
    scan = HexScan(scan.rest().substr(close + 1));
  }
  return scan.skip(":");
}

// "Cannot access memory at address 0x5fff0000": the display ends where the memory could not
// be read.
bool is_unreadable_line(std::string_view line) {
  HexScan scan(line);
  Word address = 0;
  std::size_t digits = 0;
  return scan.skip("Cannot access memory at address 0x") && scan.number(address, digits) &&
         scan.done();
}

// "0x00000028 in ?? ()": where the program stopped, as the debugger says when it halts it.
bool is_stop_line(std::string_view line) {
  HexScan scan(line);
  Word address = 0;
  std::size_t digits = 0;
  return scan.skip("0x") && scan.number(address, digits) && scan.skip(" in ");
}

// What an x command's "/FMT" asks for: the format of its values ('x' hexadecimal, 'd' signed
// and 'u' unsigned decimal, others that are no dump) and the bytes of each (0: not given).
struct Display {
  char format = 'x';
  unsigned unit = 0;
};

// "(gdb) x/4dw 0x40004008", the command that made the display: a letter it does not give
// keeps what the command before it gave, as the debugger keeps it.
bool read_command(std::string_view line, Display& display) {
  std::optional<std::string_view> rest = prompted_command(line, "(gdb)", {"x"});
  if (!rest) return false;
  if (!rest->starts_with('/')) return true;
  const std::string_view letters = rest->substr(1, rest->find(' ') - 1);
  for (const char letter : letters) {
    switch (letter) {
      case 'b':
        display.unit = 1;
        break;
      case 'h':
        display.unit = 2;
        break;
      case 'w':
        display.unit = 4;
        break;
      case 'g':
        display.unit = 8;
        break;
      default:
        if (letter < '0' || letter > '9') display.format = letter;
    }
  }
  return true;
}

// A decimal value of `size` bytes as x/d (signed) or x/u writes it, in the bytes of that size;
// false when the text is no such value or the value does not fit.
bool read_decimal(std::string_view text, bool is_signed, unsigned size, Word& value) {
  const bool negative = is_signed && text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 20) return false;
  const unsigned bits = 8 * size;
  const Word most = is_signed ? (Word{1} << (bits - 1)) - (negative ? 0 : 1)
                              : (bits == 64 ? ~Word{0} : (Word{1} << bits) - 1);
  Word magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<Word>(c - '0');
    if (magnitude > (most - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? Word{0} - magnitude : magnitude;
  return true;
}

class GdbReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    HexScan scan(line);
    Word address = 0;
    Display display;
    return (skip_address(scan, address) && scan.peek() == '\t') || read_command(line, display) ||
           is_unreadable_line(line) || is_stop_line(line);
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (read_command(line, display_)) return {};
    if (is_unreadable_line(line) || is_stop_line(line)) return no_memory();
    HexScan scan(line);
    Word address = 0;
    if (!skip_address(scan, address)) return misfit(kName);
    if (display_.format == 'd' || display_.format == 'u') {
      return read_decimal_values(scan.rest(), address, sink);
    }
    if (display_.format != 'x' && display_.format != 'z') return misfit(kName);
    ValueRun run(address);
    while (scan.skip("\t")) {
      Word value = 0;
      std::size_t digits = 0;
      if (!scan.skip("0x") || !scan.number(value, digits) || !is_value_size(digits)) {
        return misfit(kName);
      }
      if (run.digits() != 0 && digits != run.digits()) return misfit(kName);
      if (Result<void> put = run.add(value, digits, sink); !put) return put;
    }
    if (run.digits() == 0 || !scan.done()) return misfit(kName);
    return {};
  }

 private:
  LineResult read_decimal_values(std::string_view rest, Word address, DumpSink& sink) const {
    if (display_.unit == 0) {
      return fail("its values are decimal, and the x command gives them no size (b, h, w or g)");
    }
    ValueRun run(address);
    while (rest.starts_with('\t')) {
      rest.remove_prefix(1);
      const std::string_view text = rest.substr(0, rest.find('\t'));
      rest.remove_prefix(text.size());
      Word value = 0;
      if (!read_decimal(text, display_.format == 'd', display_.unit, value)) {
        return misfit(kName);
      }
      if (Result<void> put = run.add(value, 2 * display_.unit, sink); !put) return put;
    }
    if (run.digits() == 0 || !rest.empty()) return misfit(kName);
    return {};
  }

  Display display_;
};

}  // namespace

std::unique_ptr<FormReader> gdb_reader() {
  return std::make_unique<GdbReader>();
}

}  // namespace hexlore
