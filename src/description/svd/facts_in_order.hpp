// The facts of a check (record_facts.hpp) while an SVD file is converted: one entry for each
// record added, in the order of the records, which is the order they lie in once the Hwio
// holds them. Only there do they get the records' places as their keys.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "description/hwio.hpp"
#include "description/record_facts.hpp"

namespace silkmap::parsers::svd {

class FactsInOrder {
 public:
  void add_peripheral(PeripheralFacts facts) { peripherals_.push_back(std::move(facts)); }
  void add_register(RegisterFacts facts) { registers_.push_back(std::move(facts)); }
  void add_field(FieldFacts facts) { fields_.push_back(std::move(facts)); }
  // The facts of the fields [first, first + count) once more, for fields added again.
  void add_fields_again(std::size_t first, std::size_t count);

  // The facts keyed by the records of `hwio`, which holds exactly the records added.
  std::unique_ptr<RecordFacts> keyed_by(const Hwio& hwio) &&;

 private:
  std::vector<PeripheralFacts> peripherals_;
  std::vector<RegisterFacts> registers_;
  std::vector<FieldFacts> fields_;
};

}  // namespace silkmap::parsers::svd
