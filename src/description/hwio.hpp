// The records of a chip's register description, with every address, offset, mask and value
// held as a 64-bit word.
//
// An Hwio owns all storage: one arena holding every text and one flat array per record kind.
// Records are views into that storage (std::string_view names, std::span lists), valid while
// the Hwio lives, also after it has been moved. Lists keep document order. An Hwio merged from
// several (merge.hpp) holds those whole and a list of peripherals of its own, which point
// into them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "description/descriptions.hpp"
#include "description/diagnostics/error.hpp"
#include "description/memory/flat_array.hpp"
#include "description/record_facts.hpp"

namespace silkmap::parsers {

// Addresses, offsets, masks and values.
using Word = std::uint64_t;

enum class RegisterPerm : std::uint8_t { Read, Write, ReadWrite };

// What reading a register does to it: nothing, or what an SVD `readAction` of the register or
// of one of its fields says (clear, set, modify, modifyExternal). A JSON description has no
// such key: its registers are read without side effects.
enum class ReadAction : std::uint8_t { None, Clear, Set, Modify, ModifyExternal };

// What may be done with a register or a field, as an SVD `access` says; Unstated in a JSON
// description, which has no such key. A field that says nothing takes its register's.
enum class Access : std::uint8_t {
  Unstated,
  ReadOnly,
  WriteOnly,
  ReadWrite,
  WriteOnce,
  ReadWriteOnce,
};

// Which values an SVD `writeConstraint` lets a field be written with: those it reads
// (writeAsRead), those its enumerated values name, or those of a range. None where nothing
// is said, and always in a JSON description.
struct WriteConstraint {
  enum class Kind : std::uint8_t { None, WriteAsRead, EnumeratedValues, Range };
  Kind kind = Kind::None;
  Word minimum{};  // of a range, both inclusive
  Word maximum{};

  friend bool operator==(const WriteConstraint&, const WriteConstraint&) = default;
};

struct FieldValue {
  std::string_view name;
  Word value{};
  bool applied = false;
};

struct Field {
  std::string_view name;
  Word mask{};
  std::span<const FieldValue> values;
  Access access = Access::Unstated;  // the field's own; see access_of
  WriteConstraint write_constraint{};
};

struct Register {
  std::string_view name;
  Word addr{};
  Word offset{};
  std::uint32_t width = 0;
  Word reset_value{};
  RegisterPerm perm = RegisterPerm::Read;
  ReadAction read_action = ReadAction::None;
  std::span<const Field> fields;
  // The bits where a written 1 acts instead of being stored (an SVD `modifiedWriteValues` of
  // oneToClear, oneToSet or oneToToggle, of the register or of a field): writing back a 1
  // read there would clear, set or toggle something. None in a JSON description.
  Word write_one_acts{};
  // The access as stated, with the values `perm` folds into ReadWrite told apart.
  Access access = Access::Unstated;
  // The bits whose reset value is known: an SVD `resetMask` (all ones where none is given),
  // none at all where no `resetValue` is given. All ones in a JSON description.
  Word reset_mask = ~Word{0};
};

// A field's access: its own, or when it states none, its register's.
inline Access access_of(const Register& reg, const Field& field) {
  return field.access != Access::Unstated ? field.access : reg.access;
}

struct Peripheral {
  std::string_view name;
  Word addr{};
  std::span<const Register> registers;
};

class HwioBuilder;
class HwioMerger;

class Hwio {
 public:
  std::string_view name;
  std::span<const Peripheral> peripherals;

  Hwio() = default;
  Hwio(Hwio&&) noexcept = default;
  Hwio& operator=(Hwio&&) noexcept = default;
  // A copy would hold views into the original's storage.
  Hwio(const Hwio&) = delete;
  Hwio& operator=(const Hwio&) = delete;

  // The descriptions of the records, when the reader was asked to keep them and the file had
  // any; nullptr otherwise.
  const Descriptions* descriptions() const { return descriptions_.get(); }

  // The facts that only a check of the description needs, when the reader was asked to keep
  // them; nullptr otherwise.
  const RecordFacts* facts() const { return facts_.get(); }
  void keep_facts(std::unique_ptr<RecordFacts> facts) { facts_ = std::move(facts); }

 private:
  friend class HwioBuilder;
  friend class HwioMerger;

  FlatArray<char> text_;
  FlatArray<Peripheral> peripheral_storage_;
  FlatArray<Register> register_storage_;
  FlatArray<Field> field_storage_;
  FlatArray<FieldValue> value_storage_;
  std::unique_ptr<Descriptions> descriptions_;
  std::unique_ptr<RecordFacts> facts_;
  std::vector<Hwio> parts_;  // of a merged description; empty for one read from one file
};

}  // namespace silkmap::parsers
