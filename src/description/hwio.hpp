// The records of a chip's register description. They are generic over the register word W
// (addresses, offsets, masks, values); the tool uses W = std::uint64_t.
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

#include "description/diagnostics/error.hpp"
#include "description/memory/flat_array.hpp"

namespace silkmap::parsers {

enum class RegisterPerm : std::uint8_t { Read, Write, ReadWrite };

template <class W>
struct FieldValue {
  std::string_view name;
  W value{};
  bool applied = false;
};

template <class W>
struct Field {
  std::string_view name;
  W mask{};
  std::span<const FieldValue<W>> values;
};

template <class W>
struct Register {
  std::string_view name;
  W addr{};
  W offset{};
  std::uint32_t width = 0;
  W reset_value{};
  RegisterPerm perm = RegisterPerm::Read;
  std::span<const Field<W>> fields;
};

template <class W>
struct Peripheral {
  std::string_view name;
  W addr{};
  std::span<const Register<W>> registers;
};

template <class W>
class HwioBuilder;

template <class W>
class Hwio {
public:
  std::string_view name;
  std::span<const Peripheral<W>> peripherals;

  Hwio() = default;
  Hwio(Hwio&&) noexcept = default;
  Hwio& operator=(Hwio&&) noexcept = default;
  // A copy would hold views into the original's storage.
  Hwio(const Hwio&) = delete;
  Hwio& operator=(const Hwio&) = delete;

  // Reads and parses the description file at `path` (see load.cpp).
  static Result<Hwio> load_from_json(const std::filesystem::path& path);

  // The registers whose names the regular expression `pattern` matches anywhere, in
  // description order (see lookup.hpp).
  Result<std::vector<std::reference_wrapper<const Register<W>>>> find_register_by_name(
      std::string_view pattern) const;

private:
  friend class HwioBuilder<W>;

  FlatArray<char> text_;
  FlatArray<Peripheral<W>> peripheral_storage_;
  FlatArray<Register<W>> register_storage_;
  FlatArray<Field<W>> field_storage_;
  FlatArray<FieldValue<W>> value_storage_;
};

using Hwio64 = Hwio<std::uint64_t>;
using Peripheral64 = Peripheral<std::uint64_t>;
using Register64 = Register<std::uint64_t>;
using Field64 = Field<std::uint64_t>;
using FieldValue64 = FieldValue<std::uint64_t>;

}  // namespace silkmap::parsers
