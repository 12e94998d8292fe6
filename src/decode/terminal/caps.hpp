// The short names of the standard capabilities, in the order a compiled entry stores their
// values. Entries written by a newer compiler may hold more values than these; the extra
// ones have no name here and are skipped.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace hexlore {

inline constexpr std::size_t kStandardBooleanCount = 44;
inline constexpr std::size_t kStandardNumberCount = 39;
inline constexpr std::size_t kStandardStringCount = 414;

extern const std::array<std::string_view, kStandardBooleanCount> kStandardBooleanNames;
extern const std::array<std::string_view, kStandardNumberCount> kStandardNumberNames;
extern const std::array<std::string_view, kStandardStringCount> kStandardStringNames;

}  // namespace hexlore
