// Collects the records of a description while it is read, then hands them to an Hwio.
//
// Records are appended when they close, so the children of one list always sit next to each
// other in their flat array, in document order. Each parent only notes how many children it
// has; `finish` turns those counts into spans once no array can move any more.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "hwio.hpp"

namespace silkmap::parsers {

template <class W>
class HwioBuilder {
public:
  // Every text of the description fits in `text_capacity` bytes (the size of the document it
  // comes from: decoded escapes never grow).
  explicit HwioBuilder(std::size_t text_capacity) : text_(new char[text_capacity]) {}

  // Start of the text arena. The reader writes decoded texts there and keeps them in place.
  char* text() { return text_.get(); }

  void add_value(const FieldValue<W>& value) { values_.push_back(value); }
  void add_field(const Field<W>& field, std::uint32_t value_count) {
    fields_.push_back(field);
    values_per_field_.push_back(value_count);
  }
  void add_register(const Register<W>& reg, std::uint32_t field_count) {
    registers_.push_back(reg);
    fields_per_register_.push_back(field_count);
  }
  void add_peripheral(const Peripheral<W>& peripheral, std::uint32_t register_count) {
    peripherals_.push_back(peripheral);
    registers_per_peripheral_.push_back(register_count);
  }

  // The root holds every peripheral added, in order.
  Hwio<W> finish(std::string_view name) && {
    link(peripherals_, registers_per_peripheral_, registers_, &Peripheral<W>::registers);
    link(registers_, fields_per_register_, fields_, &Register<W>::fields);
    link(fields_, values_per_field_, values_, &Field<W>::values);

    Hwio<W> hwio;
    hwio.text_ = std::move(text_);
    hwio.peripheral_storage_ = std::move(peripherals_);
    hwio.register_storage_ = std::move(registers_);
    hwio.field_storage_ = std::move(fields_);
    hwio.value_storage_ = std::move(values_);
    hwio.name = name;
    hwio.peripherals = hwio.peripheral_storage_;
    return hwio;
  }

private:
  // Gives each parent the next `counts[i]` children. The spans point into the children's
  // heap buffer, which the Hwio takes over unchanged when the vector is moved.
  template <class Parent, class Child>
  static void link(std::vector<Parent>& parents, const std::vector<std::uint32_t>& counts,
                   const std::vector<Child>& children,
                   std::span<const Child> Parent::*list) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < parents.size(); ++i) {
      parents[i].*list = std::span<const Child>(children.data() + next, counts[i]);
      next += counts[i];
    }
    assert(next == children.size());
  }

  std::unique_ptr<char[]> text_;
  std::vector<Peripheral<W>> peripherals_;
  std::vector<Register<W>> registers_;
  std::vector<Field<W>> fields_;
  std::vector<FieldValue<W>> values_;
  std::vector<std::uint32_t> registers_per_peripheral_;
  std::vector<std::uint32_t> fields_per_register_;
  std::vector<std::uint32_t> values_per_field_;
};

}  // namespace silkmap::parsers
