#include "decode/input/forms/pairs.hpp"

#include <algorithm>

#include "description/text/hex_digit.hpp"
#include "description/text/trim.hpp"

namespace hexlore {

namespace {

constexpr std::string_view kName = "pairs";

// A piece that reads as a hexadecimal number, with or without "0x" or "+", too large or not.
bool reads_as_number(std::string_view piece) {
  if (piece.starts_with("0x")) piece.remove_prefix(2);
  piece = silkmap::parsers::trim_white_space(piece);
  if (piece.starts_with('+')) piece.remove_prefix(1);
  return !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) {
    return silkmap::parsers::hex_digit_value(static_cast<unsigned char>(c)) >= 0;
  });
}

class PairsReader final : public FormReader {
 public:
  // The last form tried: a line that starts with a number, as a pair does.
  bool claims(std::string_view line) const override {
    return reads_as_number(pair_words(line).first);
  }

  // A line of pairs holds two numbers and nothing more: the first numbers of a line of a
  // dump tool's own layout (hexdump without -C, od) are no pair.
  LineResult read(std::string_view line, DumpSink& sink) override {
    if (!claims(line)) return misfit(kName);
    Result<AddrVal> pair = parse_addr_val(line);
    if (!pair) return pass_on(std::move(pair));
    const std::string_view third = pair_words(pair_words(line).rest).first;
    if (!silkmap::parsers::is_unicode_blank(third)) return misfit(kName);
    sink.pair(*pair);
    return {};
  }
};

}  // namespace

std::unique_ptr<FormReader> pairs_reader() {
  return std::make_unique<PairsReader>();
}

}  // namespace hexlore
