// The records of a chip's register description, with every address, offset, mask and value
// held as a 64-bit word.
//
// An Hwio owns all storage: one arena holding every text and one flat array per record kind.
// Records are views into that storage (std::string_view names, std::span lists), valid while
// the Hwio lives, also after it has been moved. Lists keep document order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "description/descriptions.hpp"
#include "description/diagnostics/error.hpp"
#include "description/memory/flat_array.hpp"

namespace silkmap::parsers {

// Addresses, offsets, masks and values.
using Word = std::uint64_t;

enum class RegisterPerm : std::uint8_t { Read, Write, ReadWrite };

struct FieldValue {
  std::string_view name;
  Word value{};
  bool applied = false;
};

struct Field {
  std::string_view name;
  Word mask{};
  std::span<const FieldValue> values;
};

struct Register {
  std::string_view name;
  Word addr{};
  Word offset{};
  std::uint32_t width = 0;
  Word reset_value{};
  RegisterPerm perm = RegisterPerm::Read;
  std::span<const Field> fields;
};

struct Peripheral {
  std::string_view name;
  Word addr{};
  std::span<const Register> registers;
};

class HwioBuilder;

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

  // Reads and parses the description file at `path` (see load.cpp).
  static Result<Hwio> load_from_json(const std::filesystem::path& path,
                                     const ReadOptions& options = {});

  // The descriptions of the records, when the reader was asked to keep them and the file had
  // any; nullptr otherwise.
  const Descriptions* descriptions() const { return descriptions_.get(); }

  // The registers whose names the regular expression `pattern` matches anywhere, in
  // description order (see lookup.hpp).
  Result<std::vector<std::reference_wrapper<const Register>>> find_register_by_name(
      std::string_view pattern) const;

 private:
  friend class HwioBuilder;

  FlatArray<char> text_;
  FlatArray<Peripheral> peripheral_storage_;
  FlatArray<Register> register_storage_;
  FlatArray<Field> field_storage_;
  FlatArray<FieldValue> value_storage_;
  std::unique_ptr<Descriptions> descriptions_;
};

}  // namespace silkmap::parsers
