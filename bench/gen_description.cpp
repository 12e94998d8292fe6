// gen-description: writes a description of about the given size in bytes, shaped like the
// converter's output for a large chip, and a file of pairs whose every address is a register
// of it. The same arguments always give the same bytes (a fixed seed unless one is given).
//
//   gen-description BYTES DESCRIPTION.json PAIRS LINES [SEED]
//
// BYTES takes a K, M or G suffix (powers of 1000: 100M is 100,000,000 bytes).
//
// Peripherals hold from a few to hundreds of registers, registers from 1 to 32 fields that
// leave reserved gaps between them, small fields often carry named values, and a few records
// have keys that the reader skips. Peripherals lie 4 KiB apart, so every register address is
// unique and every pair decodes.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state moves by a fixed odd step before the mixing, so any seed works, 0 included, and the
  // state passes through all 2^64 values before it repeats.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [low, high].
  unsigned between(unsigned low, unsigned high) {
    // low must not exceed high. For between(3, 20) the remainder is taken by 18, giving 0 to 17,
    // and adding 3 gives 3 to 20.
    return low + static_cast<unsigned>(next() % (high - low + 1));
  }
  // True for remainders below percent: chance(30) holds for 0 to 29 out of 0 to 99. It draws one
  // number whatever the answer.
  bool chance(unsigned percent) { return next() % 100 < percent; }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[next() % N];
  }

 private:
  std::uint64_t state_;
};

constexpr const char* kPeripherals[] = {
    "USART",  "SPI",   "I2C", "TIM",  "GPIO",  "ADC",  "DAC",  "DMA",  "RCC",   "PWR",
    "FLASH",  "FDCAN", "OTG", "ETH",  "SDMMC", "RTC",  "IWDG", "CRC",  "RNG",   "AES",
    "HASH",   "LPTIM", "SAI", "XSPI", "FMC",   "LTDC", "DCMI", "JPEG", "HPDMA", "EXTI",
    "SYSCFG", "COMP",  "MDF", "ADF",  "CEC",   "UCPD", "I3C",  "PKA",  "TAMP",  "GPDMA"};
constexpr const char* kRegisters[] = {
    "CR",     "SR",      "DR",    "CFGR", "ISR",     "IER",      "ICR",     "BRR",
    "GTPR",   "RTOR",    "RQR",   "PSC",  "ARR",     "CCR",      "CCMR",    "SMCR",
    "DIER",   "EGR",     "CNT",   "OAR",  "TIMINGR", "TIMEOUTR", "CSR",     "MODER",
    "OTYPER", "OSPEEDR", "PUPDR", "IDR",  "ODR",     "BSRR",     "LCKR",    "AFRL",
    "AFRH",   "SMPR",    "SQR",   "JSQR", "OFR",     "AWDTR",    "CALFACT", "SECCFGR"};
constexpr const char* kFields[] = {
    "EN",   "UE",     "RE",    "TE",    "IDLEIE", "RXNEIE", "TCIE",  "TXEIE", "PEIE",   "PS",
    "PCE",  "WAKE",   "MME",   "OVER8", "DEDT",   "DEAT",   "RTOIE", "EOBIE", "FIFOEN", "MODE",
    "PUPD", "OSPEED", "SEL",   "DIV",   "PRESC",  "CKD",    "ARPE",  "CMS",   "DIR",    "OPM",
    "URS",  "UDIS",   "CEN",   "LOCK",  "BUSY",   "RDY",    "ERR",   "OVF",   "START",  "STOP",
    "ACK",  "NACK",   "DMAEN", "CHSEL", "PLLN",   "PLLM",   "TRIG",  "POL",   "LEN",    "ADDR"};
constexpr const char* kValueNames[] = {"DISABLED", "ENABLED", "LOW",    "HIGH", "OFF",
                                       "ON",       "IDLE",    "ACTIVE", "SLOW", "FAST"};
// Each entry is a complete JSON value with its own quotes, so write_register must not pass it
// through quoted. The repeats are weights: pick returns the plain "ReadWrite" string three times
// in six, and the object form once in six.
constexpr const char* kPerms[] = {"\"ReadWrite\"", "\"ReadWrite\"", "\"ReadWrite\"",
                                  "\"Read\"",      "\"Write\"",     "{\"ReadWrite\":null}"};

// Gathers output in memory and hands it to the file about 1 MiB at a time. It does not close the
// file, so a Writer has to be destroyed, which flushes the rest, before its file is closed.
class Writer {
 public:
  // The buffer is below kFlushAt before each append, so the extra 4096 bytes let the piece that
  // crosses the limit fit without a reallocation.
  explicit Writer(std::FILE* file) : file_(file) { buffer_.reserve(kFlushAt + 4096); }
  ~Writer() { flush(); }
  Writer& operator<<(std::string_view text) {
    buffer_ += text;
    // Counts bytes still in the buffer too, so main can compare the size with its target without
    // flushing.
    written_ += text.size();
    if (buffer_.size() >= kFlushAt) flush();
    return *this;
  }
  Writer& operator<<(std::uint64_t number) {
    return *this << std::string_view(std::to_string(number));
  }
  std::uint64_t written() const { return written_; }
  void flush() {
    // A short write ends the program with status 1, so a truncated description does not pass for a
    // finished one.
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      std::perror("gen-description: write");
      std::exit(1);
    }
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// Nothing is escaped, so text must not contain quotes, backslashes or control characters. The
// names built here are letters, digits and underscores.
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

// A name from a list, numbered from 2 once the list has come round before.
std::string numbered(const char* name, unsigned round) {
  return round == 0 ? std::string(name) : std::string(name) + std::to_string(round + 1);
}

void write_values(Writer& out, Random& random, unsigned width) {
  out << "\"values\":[";
  // A one-bit field names both of its values. Wider fields name at most the values 0 to 3, which
  // fit even in two bits.
  const unsigned count = width == 1 ? 2 : random.between(2, 4);
  for (unsigned v = 0; v < count; ++v) {
    if (v > 0) out << ",";
    out << "{\"name\":" << quoted(width == 1 ? kValueNames[v] : "B_0x" + std::to_string(v))
        << ",\"value\":" << std::uint64_t{v} << ",\"applied\":false}";
  }
  out << "]";
}

void write_fields(Writer& out, Random& random) {
  // The count must stay within 32, since every field needs at least one bit of the 32-bit
  // register.
  const unsigned count = random.chance(85) ? random.between(1, 8) : random.between(9, 32);
  unsigned bit = 0;
  out << "\"fields\":[";
  for (unsigned f = 0; f < count; ++f) {
    // Before each field, the bits from `bit` up are at least as many as the fields still to place,
    // so this subtraction cannot wrap. With 32 fields, left is 1 each time and every field is one
    // bit wide; with 3 fields the first has left = 30, cut to 8 by room.
    const unsigned left = 32 - bit - (count - f - 1);  // at least one bit for each one after
    const unsigned room = left > 8 ? 8 : left;
    const unsigned width = count == 1 ? random.between(1, 32) : random.between(1, room);
    // The shift is done in 64 bits, so a width of 32 still gives 0xffffffff. Width 4 at bit 8
    // gives 0xf00, written in decimal as 3840.
    const std::uint64_t mask = ((width == 64 ? ~0ull : (1ull << width) - 1)) << bit;
    if (f > 0) out << ",";
    // Steps of 7 with a jitter of 0 to 4 keep neighbouring fields on different names: field 2
    // takes an entry from 14 to 18, field 3 one from 21 to 25.
    out << "{\"name\":"
        << quoted(numbered(kFields[(f * 7 + random.next() % 5) % std::size(kFields)], f / 10))
        << ",\"mask\":" << mask << ",";
    if (width <= 3 && random.chance(40)) {
      write_values(out, random, width);
    } else {
      out << "\"values\":[]";
    }
    out << "}";
    // The gap test below is strict so that a skipped bit still leaves one for each later field: at
    // bit 30 with one field to come, 2 > 1 allows a gap, and the last field gets bit 31.
    bit += width;
    // A reserved gap now and then, when there is room for it.
    if (bit < 32 && 32 - bit > count - f - 1 && random.chance(20)) ++bit;
  }
  out << "]";
}

void write_register(Writer& out, Random& random, std::string_view name, std::uint64_t addr,
                    std::uint64_t offset) {
  // The << chain is evaluated left to right, so the reset value is drawn before the permission.
  // Reordering the draws changes all the output that follows for the same seed. The shift by 32
  // keeps the reset value within the register's width.
  out << "{\"name\":" << quoted(name) << ",\"addr\":" << addr << ",\"offset\":" << offset
      << ",\"width\":32,\"reset_value\":" << (random.chance(70) ? 0 : random.next() >> 32)
      << ",\"perm\":" << random.pick(kPerms) << ",";
  if (random.chance(3)) out << "\"description\":\"Generated register\",";
  write_fields(out, random);
  out << "}";
}

std::uint64_t parse_size(const char* text) {
  char* end = nullptr;
  std::uint64_t size = std::strtoull(text, &end, 10);
  // Each suffix falls through to the smaller ones: 2M is multiplied by 1000 twice, giving
  // 2,000,000. Without one of these capital letters the number stands as bytes.
  switch (*end) {
    case 'G':
      size *= 1000;
      [[fallthrough]];
    case 'M':
      size *= 1000;
      [[fallthrough]];
    case 'K':
      size *= 1000;
      break;
    default:
      break;
  }
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: gen-description BYTES DESCRIPTION.json PAIRS LINES [SEED]\n");
    return 2;
  }
  const std::uint64_t target = parse_size(argv[1]);
  const std::uint64_t lines = std::strtoull(argv[4], nullptr, 10);
  Random random(argc == 6 ? std::strtoull(argv[5], nullptr, 10) : 0x5eed);

  std::FILE* json = std::fopen(argv[2], "wb");
  std::FILE* pairs = std::fopen(argv[3], "wb");
  if (json == nullptr || pairs == nullptr) {
    std::perror("gen-description: open");
    return 1;
  }
  // Filled while the description is written, then used to choose the pairs, so a pair can only
  // name a register that exists.
  std::vector<std::uint64_t> addresses;
  {
    // The enclosing block destroys this Writer, and so flushes it, before the fclose at the end.
    Writer out(json);
    out << "{\"name\":\"GEN" << target / 1'000'000 << "M\",\"version\":\"1.0\",\"peripherals\":[";
    // The size is checked only between peripherals, so the file passes the target by up to one
    // peripheral and the closing brackets.
    for (unsigned p = 0; out.written() < target; ++p) {
      // Even 400 registers of 4 bytes take 0x640 bytes, well inside the 0x1000 step. A larger
      // register count or stride must keep to that limit or addresses would overlap.
      const std::uint64_t base = 0x40000000ull + std::uint64_t{p} * 0x1000;
      const unsigned kind = random.between(0, 99);
      // About 60% of peripherals are small, 30% medium and 10% large.
      const unsigned registers = kind < 60   ? random.between(3, 20)
                                 : kind < 90 ? random.between(21, 80)
                                             : random.between(81, 400);
      if (p > 0) out << ",";
      // The number grows once per pass through the 40 names: peripheral 0 is USART1 and peripheral
      // 40 is USART2.
      out << "{\"name\":"
          << quoted(std::string(kPeripherals[p % std::size(kPeripherals)]) +
                    std::to_string(p / std::size(kPeripherals) + 1))
          << ",\"addr\":" << base << ",";
      if (random.chance(10))
        out << "\"description\":\"Generated peripheral\",\"group\":{\"x\":[1,2]},";
      out << "\"registers\":[";
      for (unsigned r = 0; r < registers; ++r) {
        if (r > 0) out << ",";
        const std::string name =
            numbered(kRegisters[r % std::size(kRegisters)], r / std::size(kRegisters));
        write_register(out, random, name, base + 4ull * r, 4ull * r);
        addresses.push_back(base + 4ull * r);
      }
      out << "]}";
    }
    out << "]}\n";
  }
  {
    // The pairs continue the same random sequence after the description, so LINES has no effect on
    // the description, while another BYTES or SEED changes the pairs as well.
    Writer out(pairs);
    char line[64];
    for (std::uint64_t i = 0; i < lines; ++i) {
      const std::uint64_t addr = addresses[random.next() % addresses.size()];
      const std::uint64_t value = random.chance(30) ? 0 : random.next() >> 32;
      // The width of 8 is a minimum, so an address above 32 bits is printed whole. Two 16-digit
      // numbers with their prefixes still fit in the 64 bytes.
      std::snprintf(line, sizeof line, "0x%08" PRIx64 " 0x%08" PRIx64 "\n", addr, value);
      out << std::string_view(line);
    }
  }
  // fclose writes out what stdio still holds, so a late write failure shows up only here.
  if (std::fclose(json) != 0 || std::fclose(pairs) != 0) {
    std::perror("gen-description: close");
    return 1;
  }
  return 0;
}
