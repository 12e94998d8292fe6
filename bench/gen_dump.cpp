// gen-dump: writes a memory dump text of about SIZE bytes in one of the forms the dump
// command reads, as the tools that make them write it, for the benchmarks:
//
//   gen-dump SIZE[K|M] xxd|hexdump|ihex OUT [BASE]
//
// The memory is pseudo-random words from address BASE (default 0x40000000; xxd and hexdump
// write offsets from 0, Intel HEX the addresses themselves, with an upper address record at
// every 64 KiB), so that no two lines of the hexdump form repeat. The same arguments always
// give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr char kDigits[] = "0123456789abcdef";
constexpr char kUpper[] = "0123456789ABCDEF";

// The next 16 bytes of the memory: xorshift, so that the text does not compress into
// repeats.
struct Memory {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  void next(std::uint8_t (&bytes)[16]) {
    for (int half = 0; half < 2; ++half) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      for (int i = 0; i < 8; ++i) bytes[8 * half + i] = static_cast<std::uint8_t>(state >> (8 * i));
    }
  }
};

void put_hex(std::string& out, std::uint64_t value, int digits, const char* alphabet = kDigits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += alphabet[(value >> shift) & 0xf];
}

char shown(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7e ? static_cast<char>(byte) : '.';
}

void xxd_line(std::string& out, std::uint64_t offset, const std::uint8_t (&bytes)[16]) {
  put_hex(out, offset, 8);
  out += ": ";
  for (int i = 0; i < 16; ++i) {
    put_hex(out, bytes[i], 2);
    if (i % 2 == 1) out += ' ';
  }
  out += ' ';
  for (const std::uint8_t byte : bytes) out += shown(byte);
  out += '\n';
}

void hexdump_line(std::string& out, std::uint64_t offset, const std::uint8_t (&bytes)[16]) {
  put_hex(out, offset, 8);
  out += ' ';
  for (int i = 0; i < 16; ++i) {
    out += ' ';
    if (i == 8) out += ' ';
    put_hex(out, bytes[i], 2);
  }
  out += "  |";
  for (const std::uint8_t byte : bytes) out += shown(byte);
  out += "|\n";
}

void ihex_record(std::string& out, std::uint8_t type, std::uint16_t address,
                 const std::uint8_t* data, int count) {
  unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xff) + type;
  out += ':';
  put_hex(out, static_cast<std::uint64_t>(count), 2, kUpper);
  put_hex(out, address, 4, kUpper);
  put_hex(out, type, 2, kUpper);
  for (int i = 0; i < count; ++i) {
    put_hex(out, data[i], 2, kUpper);
    sum += data[i];
  }
  put_hex(out, (0x100 - (sum & 0xff)) & 0xff, 2, kUpper);
  out += '\n';
}

std::uint64_t parse_size(const char* text) {
  char* end = nullptr;
  std::uint64_t size = std::strtoull(text, &end, 10);
  if (*end == 'K') size <<= 10;
  if (*end == 'M') size *= 1000000;
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: gen-dump SIZE[K|M] xxd|hexdump|ihex OUT [BASE]\n");
    return 2;
  }
  const std::uint64_t size = parse_size(argv[1]);
  const std::string_view form = argv[2];
  const std::uint64_t base = argc > 4 ? std::strtoull(argv[4], nullptr, 0) : 0x40000000u;
  if (form != "xxd" && form != "hexdump" && form != "ihex") {
    std::fprintf(stderr, "gen-dump: unknown form %s\n", argv[2]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  Memory memory;
  std::string chunk;
  std::uint64_t written = 0;
  std::uint8_t bytes[16];
  for (std::uint64_t offset = 0; written < size; offset += 16) {
    memory.next(bytes);
    if (form == "xxd") {
      xxd_line(chunk, offset, bytes);
    } else if (form == "hexdump") {
      hexdump_line(chunk, offset, bytes);
    } else {
      const std::uint64_t address = base + offset;
      if (offset == 0 || (address & 0xffff) == 0) {
        const std::uint8_t upper[2] = {static_cast<std::uint8_t>(address >> 24),
                                       static_cast<std::uint8_t>(address >> 16)};
        ihex_record(chunk, 4, 0, upper, 2);
      }
      ihex_record(chunk, 0, static_cast<std::uint16_t>(address), bytes, 16);
    }
    if (chunk.size() >= (1u << 20) || written + chunk.size() >= size) {
      if (form == "hexdump" && written + chunk.size() >= size) {
        put_hex(chunk, offset + 16, 8);
        chunk += '\n';
      }
      if (form == "ihex" && written + chunk.size() >= size) chunk += ":00000001FF\n";
      std::fwrite(chunk.data(), 1, chunk.size(), out);
      written += chunk.size();
      chunk.clear();
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
