// A number of things as the messages about dumps say it: "1 line", "2 lines".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hexlore {

inline std::string counted(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace hexlore
