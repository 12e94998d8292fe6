/*
 * Merges the two lists in step, always taking the lower address next, so that one pass pairs up
 * the registers and `differing` comes out in address order.
 */
#include "decode/changes.hpp"

namespace hexlore {

Changes find_changes(std::span<const AddrVal> before, std::span<const AddrVal> after) {
  Changes found;
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    // Testing for the end of `after` first keeps after[j] from being read past its end; what is
    // left of `before` then drains through this branch.
    if (j == after.size() || (i < before.size() && before[i].address < after[j].address)) {
      found.differing.push_back({before[i].address, Change{before[i].value, std::nullopt}});
      ++i;
    } else if (i == before.size() || after[j].address < before[i].address) {
      found.differing.push_back({after[j].address, Change{std::nullopt, after[j].value}});
      ++j;
    } else {
      if (before[i].value == after[j].value) {
        ++found.equal;
      } else {
        found.differing.push_back({after[j].address, Change{before[i].value, after[j].value}});
      }
      ++i;
      ++j;
    }
  }
  return found;
}

}  // namespace hexlore
