#include "decode/input/forms/srec.hpp"

#include <array>

#include "decode/input/forms/record_bytes.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr std::string_view kName = "srec";

// The bytes of the address of each record type, S0 to S9; 0 for S4, which is not used.
constexpr std::array<std::size_t, 10> kAddressBytes{2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

bool carries_data(unsigned type) {
  return type >= 1 && type <= 3;
}

class SrecReader final : public FormReader {
 public:
  bool claims(std::string_view line) const override {
    return line.size() >= 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9';
  }

  LineResult read(std::string_view line, DumpSink& sink) override {
    if (!claims(line) || !record_.read(line.substr(2))) return misfit(kName);
    const auto type = static_cast<unsigned>(line[1] - '0');
    const std::size_t address_bytes = kAddressBytes[type];
    if (address_bytes == 0) return fail("record type S4 is not known");
    // The count byte counts the address, the data and the checksum.
    if (record_.size() < 1 + address_bytes + 1 || record_.size() < 1 + std::size_t{record_[0]}) {
      return fail("the record is truncated");
    }
    if (record_.size() > 1 + std::size_t{record_[0]}) {
      return fail("the record is longer than its count byte says");
    }
    const auto computed = static_cast<std::uint8_t>(~record_.sum_before_last());
    if (computed != record_.last()) return checksum_mismatch(computed, record_.last());
    if (!carries_data(type)) return {};
    const Word address = record_.number(1, address_bytes);
    const std::size_t data_at = 1 + address_bytes;
    return sink.bytes(address, record_.slice(data_at, record_.size() - data_at - 1));
  }

 private:
  RecordBytes record_;
};

}  // namespace

std::unique_ptr<FormReader> srec_reader() {
  return std::make_unique<SrecReader>();
}

}  // namespace hexlore
