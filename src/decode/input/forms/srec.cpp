#include "decode/input/forms/srec.hpp"

#include <array>
#include <string>

#include "decode/input/counted.hpp"
#include "decode/input/forms/record_bytes.hpp"
#include "decode/text/number_text.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr std::string_view kName = "srec";

// The bytes of the address of each record type, S0 to S9; 0 for S4, which is not used.
constexpr std::array<std::size_t, 10> kAddressBytes{2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

bool carries_data(unsigned type) {
  return type >= 1 && type <= 3;
}

bool counts_records(unsigned type) {
  return type == 5 || type == 6;
}

bool ends_records(unsigned type) {
  return type >= 7;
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
    if (ended_) return fail("a record after the end record");
    const Word address = record_.number(1, address_bytes);
    if (counts_records(type)) {
      if (address == data_records_) return {};
      return fail("the count record gives " + std::to_string(address) + ", but " +
                  counted(data_records_, "data record", "data records") + " came before it");
    }
    if (ends_records(type)) ended_ = true;
    if (!carries_data(type)) return {};
    ++data_records_;
    const std::size_t data_at = 1 + address_bytes;
    const auto data = record_.slice(data_at, record_.size() - data_at - 1);
    // An S-record names no address past its field's: it has no rule to go on from.
    const Word top = (Word{1} << (8 * address_bytes)) - 1;
    if (!data.empty() && data.size() - 1 > top - address) {
      return fail("the record runs past " + std::string(NumberText::short_hex(top).view()) +
                  ", the last address of an S" + std::to_string(type) + " record");
    }
    return sink.bytes(address, data);
  }

 private:
  RecordBytes record_;
  Word data_records_ = 0;  // S1 to S3 so far, as S5 and S6 count them
  bool ended_ = false;     // an S7, S8 or S9 came
};

}  // namespace

std::unique_ptr<FormReader> srec_reader() {
  return std::make_unique<SrecReader>();
}

}  // namespace hexlore
