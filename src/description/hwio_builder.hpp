// Collects the records of a description while it is read, then hands them to an Hwio.
//
// Records are appended when they close, so when a parent closes, its children are the last
// ones of their flat array, in document order. The parent's span is set to them right then.
// Growing an array past its reserve may move its pages; `finish` then points the spans at
// the children's final place, from their lengths alone.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "description/hwio.hpp"
#include "description/memory/flat_array.hpp"

namespace silkmap::parsers {

class HwioBuilder {
 public:
  // Reserves storage for a document of `document_size` bytes. The text arena is reserved
  // whole: every text of a document fits in as many bytes as the document has, since
  // decoding an escape never makes it longer. The record arrays are reserved for the record
  // density of typical descriptions and grow past it when needed; pages of the reserve that
  // are never written cost no memory. False when the memory is not there.
  [[nodiscard]] bool reserve(std::size_t document_size) {
    const bool reserved = text_.reserve(document_size) && values_.reserve(document_size / 32) &&
                          fields_.reserve(document_size / 48) &&
                          registers_.reserve(document_size / 256) &&
                          peripherals_.reserve(document_size / 4096);
    note_places();
    return reserved;
  }

  // What a reader that counts its records before adding them asks for.
  struct Counts {
    std::size_t text_bytes = 0;
    std::size_t values = 0;
    std::size_t fields = 0;
    std::size_t registers = 0;
    std::size_t peripherals = 0;
  };

  // Reserves exactly the storage of `counts`: the text arena never grows, so it has to
  // hold every text from the start. False when the memory is not there.
  [[nodiscard]] bool reserve(const Counts& counts) {
    const bool reserved = text_.reserve(counts.text_bytes == 0 ? 1 : counts.text_bytes) &&
                          values_.reserve(counts.values) && fields_.reserve(counts.fields) &&
                          registers_.reserve(counts.registers) &&
                          peripherals_.reserve(counts.peripherals);
    note_places();
    if (reserved) {
      // Every record counted is written, most of them soon: their pages are taken in at once.
      values_.prefault(counts.values);
      fields_.prefault(counts.fields);
      registers_.prefault(counts.registers);
    }
    return reserved;
  }

  // Start of the text arena. The reader writes decoded texts there and keeps them in place:
  // the arena never moves.
  char* text() { return text_.data(); }
  // End of the arena's pages: at least the document's size past its start.
  char* text_end() { return text_.data() + text_.capacity(); }

  // Each add takes the last `count` children added as the record's list, and is false when
  // the memory is exhausted.
  [[nodiscard]] bool add_value(const FieldValue& value) { return values_.push_back(value); }
  [[nodiscard]] bool add_field(Field field, std::uint32_t value_count) {
    field.values = last(values_, value_count);
    return fields_.push_back(field);
  }
  [[nodiscard]] bool add_register(Register reg, std::uint32_t field_count) {
    reg.fields = last(fields_, field_count);
    return registers_.push_back(reg);
  }
  [[nodiscard]] bool add_peripheral(Peripheral peripheral, std::uint32_t register_count) {
    peripheral.registers = last(registers_, register_count);
    return peripherals_.push_back(peripheral);
  }

  // How many records of each kind have been added so far.
  std::size_t value_count() const { return values_.size(); }
  std::size_t field_count() const { return fields_.size(); }
  std::size_t register_count() const { return registers_.size(); }
  std::size_t peripheral_count() const { return peripherals_.size(); }

  // Adds the values [first, first + count) once more, for a record that repeats them.
  [[nodiscard]] bool add_values_again(std::size_t first, std::size_t count) {
    return values_.append_again(first, count);
  }

  // Adds the fields [first, first + count) once more, each with its values, the `values`
  // from `first_value` on: the values of consecutive fields follow each other, so both are
  // copied as blocks, and each copy is pointed at its own values. So every field's values
  // follow those of the field before it, as `finish` takes them to when an array has moved.
  [[nodiscard]] bool add_fields_again(std::size_t first, std::size_t count, std::size_t first_value,
                                      std::size_t values) {
#ifndef NDEBUG
    std::size_t held = 0;
    for (std::size_t i = first; i < first + count; ++i) held += fields_[i].values.size();
    assert(held == values);
#endif
    const std::size_t first_copy = fields_.size();
    const std::size_t first_copied_value = values_.size();
    if (!values_.append_again(first_value, values) || !fields_.append_again(first, count)) {
      return false;
    }
    const FieldValue* own = values_.data() + first_copied_value;
    for (std::size_t i = first_copy; i < fields_.size(); ++i) {
      const std::size_t held_here = fields_[i].values.size();
      fields_[i].values = std::span<const FieldValue>(own, held_here);
      own += held_here;
    }
    return true;
  }

  // Which record a description belongs to: the kind, and the record's place among those
  // added of its kind.
  enum class Kind : std::uint8_t { Peripheral, Register, Field, Value };

  // Keeps `text`, which lives as long as the builder, as the description of a record.
  void describe(Kind kind, std::size_t index, std::string_view text) {
    if (!text.empty()) described_[static_cast<std::size_t>(kind)][index] = text;
  }

  // Gives the records [to, to + count) the descriptions of [from, from + count): the records
  // made again for a repeat.
  void describe_again(Kind kind, std::size_t from, std::size_t count, std::size_t to) {
    auto& texts = described_[static_cast<std::size_t>(kind)];
    if (texts.empty()) return;
    for (std::size_t i = 0; i < count; ++i) {
      if (const auto found = texts.find(from + i); found != texts.end()) {
        texts[to + i] = found->second;
      }
    }
  }

  // The root holds every peripheral added, in order.
  Hwio finish(std::string_view name) && {
    // Mostly the reserve held every record and nothing moved: the spans are right as made,
    // and going over all of them again would only cost a pass through memory.
    if (registers_.placements() != reserved_registers_) {
      relink(peripherals_, registers_, &Peripheral::registers);
    }
    if (fields_.placements() != reserved_fields_) relink(registers_, fields_, &Register::fields);
    if (values_.placements() != reserved_values_) relink(fields_, values_, &Field::values);

    Hwio hwio;
    hwio.text_ = std::move(text_);
    hwio.peripheral_storage_ = std::move(peripherals_);
    hwio.register_storage_ = std::move(registers_);
    hwio.field_storage_ = std::move(fields_);
    hwio.value_storage_ = std::move(values_);
    hwio.name = name;
    hwio.peripherals = hwio.peripheral_storage_.view();
    if (std::any_of(described_.begin(), described_.end(),
                    [](const auto& texts) { return !texts.empty(); })) {
      hwio.descriptions_ = descriptions_of(hwio);
    }
    return hwio;
  }

 private:
  template <class Child>
  static std::span<const Child> last(const FlatArray<Child>& children, std::uint32_t count) {
    assert(count <= children.size());
    return std::span<const Child>(children.data() + (children.size() - count), count);
  }

  // Points each parent's span at its children where they are now. The children of
  // consecutive parents follow each other, so only the spans' lengths are needed.
  template <class Parent, class Child>
  static void relink(FlatArray<Parent>& parents, const FlatArray<Child>& children,
                     std::span<const Child> Parent::*list) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < parents.size(); ++i) {
      const std::size_t count = (parents[i].*list).size();
      parents[i].*list = std::span<const Child>(children.data() + next, count);
      next += count;
    }
    assert(next == children.size());
  }

  // The child arrays' placements once reserved: a span made before the array's last move
  // has to be pointed at the children's final place.
  void note_places() {
    reserved_registers_ = registers_.placements();
    reserved_fields_ = fields_.placements();
    reserved_values_ = values_.placements();
  }

  // The records are where they stay only once the Hwio holds them.
  std::unique_ptr<Descriptions> descriptions_of(const Hwio& hwio) const {
    auto descriptions = std::make_unique<Descriptions>();
    for (std::size_t kind = 0; kind < described_.size(); ++kind) {
      for (const auto& [index, text] : described_[kind]) {
        descriptions->add(record_of(hwio, static_cast<Kind>(kind), index), text);
      }
    }
    return descriptions;
  }

  static const void* record_of(const Hwio& hwio, Kind kind, std::size_t index) {
    switch (kind) {
      case Kind::Peripheral:
        return hwio.peripheral_storage_.data() + index;
      case Kind::Register:
        return hwio.register_storage_.data() + index;
      case Kind::Field:
        return hwio.field_storage_.data() + index;
      case Kind::Value:
        break;
    }
    return hwio.value_storage_.data() + index;
  }

  std::array<std::unordered_map<std::size_t, std::string_view>, 4> described_;
  std::size_t reserved_registers_ = 0;
  std::size_t reserved_fields_ = 0;
  std::size_t reserved_values_ = 0;
  FlatArray<char> text_;
  FlatArray<Peripheral> peripherals_;
  FlatArray<Register> registers_;
  FlatArray<Field> fields_;
  FlatArray<FieldValue> values_;
};

}  // namespace silkmap::parsers
