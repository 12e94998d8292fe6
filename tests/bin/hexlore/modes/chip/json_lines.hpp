// The registers a run of hexlore shows in the json view, read back out of its output: for
// the end-to-end tests of the subcommands that read a running chip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hexlore::testing {

struct Shown {
  std::string name;  // PERIPHERAL.REGISTER
  std::uint64_t address = 0;
  std::uint64_t value = 0;
  std::optional<std::uint64_t> before;  // a register shown with two values: the first
};

std::vector<Shown> shown_in_json(const std::string& out);

// "0x2a"
std::string hex(std::uint64_t value);

}  // namespace hexlore::testing
