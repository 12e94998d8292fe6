#include "decode/prefetcher.hpp"

#include <algorithm>

namespace hexlore {

namespace {

constexpr std::size_t kLine = 64;
// Registers with many fields are rare; a cap keeps one of them from flooding the cache
// with lines that the next pairs need more.
constexpr std::size_t kMaxFieldLines = 16;
constexpr std::size_t kMaxFieldNames = 32;

void prefetch_bytes(const void* start, std::size_t size, std::size_t max_lines) {
  const auto* at = static_cast<const char*>(start);
  const std::size_t lines = std::min(max_lines, (size + kLine - 1) / kLine);
  for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(at + line * kLine);
  // A record that starts late in a line ends in one more.
  if (size != 0 && lines < max_lines) __builtin_prefetch(at + size - 1);
}

void prefetch_record(const Register& reg) {
  prefetch_bytes(&reg, sizeof reg, 2);
}

void prefetch_fields(const Register& reg) {
  __builtin_prefetch(reg.name.data());
  prefetch_bytes(reg.fields.data(), reg.fields.size_bytes(), kMaxFieldLines);
}

void prefetch_field_names(const Register& reg) {
  const std::size_t count = std::min(reg.fields.size(), kMaxFieldNames);
  for (std::size_t i = 0; i < count; ++i) __builtin_prefetch(reg.fields[i].name.data());
}

}  // namespace

void Prefetcher::ahead(const AddressIndex& index, Word address) {
  // The oldest pair is decoded next: its hops are done, and its place goes to the newest.
  newest_ = (newest_ + 1) % kDistance;
  pending_[newest_] = Pending{address, nullptr};
  index.prefetch(address);

  const auto older = [this](std::size_t steps) -> Pending& {
    return pending_[(newest_ + kDistance - steps) % kDistance];
  };
  Pending& second = older(1);
  second.reg = index.register_at(second.address);
  if (second.reg != nullptr) prefetch_record(*second.reg);
  if (const Register* reg = older(2).reg) prefetch_fields(*reg);
  if (const Register* reg = older(3).reg) prefetch_field_names(*reg);
}

}  // namespace hexlore
