/*
 * Moves facts between maps keyed by record address; the nodes are relinked, not copied.
 */
#include "description/record_facts.hpp"

#include <utility>

namespace silkmap::parsers {

void RecordFacts::take_over(RecordFacts& other) {
  peripherals_.merge(other.peripherals_);
  registers_.merge(other.registers_);
  fields_.merge(other.fields_);
}

void RecordFacts::move_peripheral(const void* from, const void* to) {
  auto node = peripherals_.extract(from);
  if (node.empty()) return;
  // Rekeying the extracted node leaves the facts themselves in place.
  node.key() = to;
  peripherals_.insert(std::move(node));
}

}  // namespace silkmap::parsers
