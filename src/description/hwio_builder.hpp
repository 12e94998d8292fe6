// Collects the records of a description while it is read, then hands them to an Hwio.
//
// Records are appended when they close, so the children of one list always sit next to each
// other in their flat array, in document order. Each parent only notes how many children it
// has; `finish` turns those counts into spans once no array can move any more.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "flat_array.hpp"
#include "hwio.hpp"

namespace silkmap::parsers {

template <class W>
class HwioBuilder {
public:
  // Reserves storage for a document of `document_size` bytes. The text arena is reserved
  // whole: every text of a document fits in as many bytes as the document has, since
  // decoding an escape never makes it longer. The record arrays are reserved for the record
  // density of typical descriptions and grow past it when needed; pages of the reserve that
  // are never written cost no memory. False when the memory is not there.
  [[nodiscard]] bool reserve(std::size_t document_size) {
    return text_.reserve(document_size) && values_.reserve(document_size / 32) &&
           fields_.reserve(document_size / 48) && values_per_field_.reserve(document_size / 48) &&
           registers_.reserve(document_size / 256) &&
           fields_per_register_.reserve(document_size / 256) &&
           peripherals_.reserve(document_size / 4096) &&
           registers_per_peripheral_.reserve(document_size / 4096);
  }

  // Start of the text arena. The reader writes decoded texts there and keeps them in place:
  // the arena never moves.
  char* text() { return text_.data(); }
  // End of the arena's pages: at least the document's size past its start.
  char* text_end() { return text_.data() + text_.capacity(); }

  // Each add is false when the memory is exhausted.
  [[nodiscard]] bool add_value(const FieldValue<W>& value) { return values_.push_back(value); }
  [[nodiscard]] bool add_field(const Field<W>& field, std::uint32_t value_count) {
    return fields_.push_back(field) && values_per_field_.push_back(value_count);
  }
  [[nodiscard]] bool add_register(const Register<W>& reg, std::uint32_t field_count) {
    return registers_.push_back(reg) && fields_per_register_.push_back(field_count);
  }
  [[nodiscard]] bool add_peripheral(const Peripheral<W>& peripheral, std::uint32_t register_count) {
    return peripherals_.push_back(peripheral) && registers_per_peripheral_.push_back(register_count);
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
    hwio.peripherals = hwio.peripheral_storage_.view();
    return hwio;
  }

private:
  // Gives each parent the next `counts[i]` children. The spans point into the children's
  // pages, which the Hwio takes over unchanged.
  template <class Parent, class Child>
  static void link(FlatArray<Parent>& parents, const FlatArray<std::uint32_t>& counts,
                   const FlatArray<Child>& children, std::span<const Child> Parent::*list) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < parents.size(); ++i) {
      const std::uint32_t count = counts.data()[i];
      parents[i].*list = std::span<const Child>(children.data() + next, count);
      next += count;
    }
    assert(next == children.size());
  }

  FlatArray<char> text_;
  FlatArray<Peripheral<W>> peripherals_;
  FlatArray<Register<W>> registers_;
  FlatArray<Field<W>> fields_;
  FlatArray<FieldValue<W>> values_;
  FlatArray<std::uint32_t> registers_per_peripheral_;
  FlatArray<std::uint32_t> fields_per_register_;
  FlatArray<std::uint32_t> values_per_field_;
};

}  // namespace silkmap::parsers
