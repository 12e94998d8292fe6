// What hexlore's diff shows for one register holding two values, in the view the options
// choose: the output write and watch must give for the same change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hexlore::testing {

// The standard output of `hexlore -j DESCRIPTION OPTIONS... diff` over two files of pairs
// that hold `before` and `after` at `address`; a failed run fails the test.
std::string diff_output(const std::string& description, const std::vector<std::string>& options,
                        std::uint64_t address, std::uint64_t before, std::uint64_t after);

}  // namespace hexlore::testing
