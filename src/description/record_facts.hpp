// What a description says that decoding has no use for, kept beside the records for a check
// of the description only: which registers, clusters and peripherals are alternates of
// others, where a peripheral's registers may lie (its address blocks), the readAction and
// modifiedWriteValues of each register and field as written (the records fold them into
// what reading and writing the whole register does), how a field's values came in lists,
// and, of a description merged from several files, which file each peripheral is of. Read
// only when asked for, as descriptions are, so that no other load pays for them; the
// records stay the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace silkmap::parsers {

// An SVD `addressBlock`: bytes from the peripheral's base address on.
struct AddressBlock {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct PeripheralFacts {
  std::string alternate_peripheral;  // empty: none named
  std::vector<AddressBlock> address_blocks;
};

struct RegisterFacts {
  std::string alternate_group;
  std::string alternate_register;
  std::string alternate_cluster;  // of the nearest enclosing cluster that names one
  std::string read_action;        // the register's own, as written
  std::string modified_write_values;
};

struct FieldFacts {
  std::string read_action;  // the field's own, as written
  std::string modified_write_values;
  // How many of the field's values each of its enumeratedValues lists gave, in order: a
  // value of a list for reading may repeat one of a list for writing.
  std::vector<std::uint32_t> value_lists;
};

class RecordFacts {
 public:
  // The facts of a record of the Hwio that holds this; nullptr when there are none.
  const PeripheralFacts* of_peripheral(const void* record) const {
    return find(peripherals_, record);
  }
  const RegisterFacts* of_register(const void* record) const { return find(registers_, record); }
  const FieldFacts* of_field(const void* record) const { return find(fields_, record); }

  void add_peripheral(const void* record, PeripheralFacts facts) {
    peripherals_[record] = std::move(facts);
  }
  void add_register(const void* record, RegisterFacts facts) {
    registers_[record] = std::move(facts);
  }
  void add_field(const void* record, FieldFacts facts) { fields_[record] = std::move(facts); }

  // Of a merged description: the file of each of its peripherals, in their order ("a.svd").
  // Empty for a description of one file.
  std::span<const std::string> origins() const { return origins_; }
  void set_origins(std::vector<std::string> origins) { origins_ = std::move(origins); }

  // Takes the facts of `other`, which is left with none; their records stay where they are.
  void take_over(RecordFacts& other);
  // Gives the facts of the peripheral `from` to `to`: a record copied to another place.
  void move_peripheral(const void* from, const void* to);

 private:
  template <class Facts>
  static const Facts* find(const std::unordered_map<const void*, Facts>& map, const void* record) {
    const auto found = map.find(record);
    return found == map.end() ? nullptr : &found->second;
  }

  std::unordered_map<const void*, PeripheralFacts> peripherals_;
  std::unordered_map<const void*, RegisterFacts> registers_;
  std::unordered_map<const void*, FieldFacts> fields_;
  std::vector<std::string> origins_;
};

}  // namespace silkmap::parsers
