#include "description/svd/facts_in_order.hpp"

#include <cassert>
#include <utility>

namespace silkmap::parsers::svd {

void FactsInOrder::add_fields_again(std::size_t first, std::size_t count) {
  fields_.reserve(fields_.size() + count);
  for (std::size_t i = first; i < first + count; ++i) fields_.push_back(fields_[i]);
}

// The records of a converted file follow each other in their arrays as the walk added them:
// a peripheral's registers after those of the peripheral before it, and so its fields.
std::unique_ptr<RecordFacts> FactsInOrder::keyed_by(const Hwio& hwio) && {
  auto facts = std::make_unique<RecordFacts>();
  std::size_t reg_index = 0;
  std::size_t field_index = 0;
  for (std::size_t p = 0; p < hwio.peripherals.size(); ++p) {
    const Peripheral& peripheral = hwio.peripherals[p];
    assert(p < peripherals_.size());
    facts->add_peripheral(&peripheral, std::move(peripherals_[p]));
    for (const Register& reg : peripheral.registers) {
      assert(reg_index < registers_.size());
      facts->add_register(&reg, std::move(registers_[reg_index++]));
      for (const Field& field : reg.fields) {
        assert(field_index < fields_.size());
        facts->add_field(&field, std::move(fields_[field_index++]));
      }
    }
  }
  return facts;
}

}  // namespace silkmap::parsers::svd
