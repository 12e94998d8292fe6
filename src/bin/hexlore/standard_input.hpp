// "-" as a file name stands for standard input, as it does for cat, grep or jq; a file that
// is really named so is reached as "./-".
#pragma once

#include <filesystem>

namespace hexlore {

inline bool names_standard_input(const std::filesystem::path& path) {
  return path == "-";
}

}  // namespace hexlore
