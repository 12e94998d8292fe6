// An SVD document as the conversion reads it: the children of each element by the slot they
// fill, with `derivedFrom` resolved. A derived element is a copy of its base (which may
// derive in turn) in which every child the derived element gives replaces the base's
// children of that tag; register and cluster children replace the base's as one group.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "description/svd/node_map.hpp"

namespace silkmap::parsers::svd {

enum class Slot : std::uint8_t {
  Name,
  BaseAddress,
  AddressOffset,
  Size,
  Access,
  ResetValue,
  Dim,
  DimIncrement,
  DimIndex,
  DimName,
  DimArrayIndex,
  Registers,
  Members,  // the first `register` or `cluster` child
  Fields,
  EnumeratedValues,
  EnumeratedValue,
  Value,
  BitOffset,
  BitWidth,
  Lsb,
  Msb,
  BitRange,
  ReadAction,
  ModifiedWriteValues,
  Description,
  None,
};
inline constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::None);

enum class Kind : std::uint8_t { Peripheral, Cluster, Register, Field, EnumeratedValues };

// A pugixml handle is one pointer to its node. Reading it directly spares a call into the
// library for each test of a node the walk passes, and a node's handle is made the same way.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_node>);
inline pugi::xml_node_struct* raw(pugi::xml_node node) {
  return std::bit_cast<pugi::xml_node_struct*>(node);
}
inline pugi::xml_node handle(pugi::xml_node_struct* node) {
  return std::bit_cast<pugi::xml_node>(node);
}
inline bool is_null(pugi::xml_node node) {
  return raw(node) == nullptr;
}
static_assert(sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);
inline bool is_null(pugi::xml_attribute attribute) {
  return std::bit_cast<pugi::xml_attribute_struct*>(attribute) == nullptr;
}

// The element's name without a namespace prefix.
std::string_view local_name(pugi::xml_node node);
bool is_element(pugi::xml_node node, std::string_view name);
// The first child element of that local name.
pugi::xml_node child_element(pugi::xml_node node, std::string_view name);
// The text an element holds, without the white space around it; empty for a null node.
std::string_view text_of(pugi::xml_node node);
Slot slot_of(pugi::xml_node child);

// The next sibling of `node` that fills `slot` too: the next entry of a group such as the
// field's `enumeratedValues` blocks or a cluster's registers and clusters.
pugi::xml_node next_in_slot(pugi::xml_node node, Slot slot);
// The first child of `parent` that fills `slot`.
pugi::xml_node first_in_slot(pugi::xml_node parent, Slot slot);

// Filled by Tree::resolve.
struct Element {
  pugi::xml_node_struct* self;
  std::array<pugi::xml_node_struct*, kSlotCount> slots;

  pugi::xml_node node() const { return handle(self); }
  bool has(Slot slot) const { return slots[static_cast<std::size_t>(slot)] != nullptr; }
  pugi::xml_node operator[](Slot slot) const {
    return handle(slots[static_cast<std::size_t>(slot)]);
  }
  std::string_view text(Slot slot) const { return text_of((*this)[slot]); }
};

class Tree {
 public:
  explicit Tree(pugi::xml_node device);

  // `node` with its derivedFrom resolved; false with the error set when its base names
  // nothing or the bases form a loop.
  bool resolve(Kind kind, pugi::xml_node node, Element& out);

  // "PERIPH.CLUSTER.REG.FIELD": the names of the element and of its enclosing ones.
  std::string path_of(pugi::xml_node node) const;

  bool fail(std::string message);
  const std::string& error() const { return error_; }

  // True the first time it is asked about `node`: the conversion may walk the document more
  // than once, and says what it warns about once.
  bool first_warning(pugi::xml_node node);

 private:
  bool find_base(Kind kind, pugi::xml_node node, std::string_view wanted, pugi::xml_node& base);
  pugi::xml_node find_peripheral(std::string_view wanted);
  bool find_register_or_cluster(Kind kind, pugi::xml_node node, std::string_view wanted,
                                pugi::xml_node& found);
  bool find_in_scope(pugi::xml_node scope, std::string_view member_tag, std::string_view wanted,
                     pugi::xml_node exclude, pugi::xml_node& found);
  bool find_by_path(pugi::xml_node scope, std::string_view path, std::string_view member_tag,
                    pugi::xml_node exclude, pugi::xml_node& found);
  pugi::xml_node find_field(pugi::xml_node node, std::string_view wanted);
  pugi::xml_node find_enumerated_values(pugi::xml_node node, std::string_view wanted);

  // The children of one parent with one tag, by name, each name's first two in document
  // order (the first other than any one element is among them): every search for a base
  // is a lookup, and each parent's children are read once whatever the number of searches.
  struct Named {
    pugi::xml_node_struct* node = nullptr;
    std::uint32_t order = ~std::uint32_t{0};  // among the parent's children
  };
  using FirstTwo = std::array<Named, 2>;
  // Arrays named alike, with elements numbered 0, 1, ... (no dimIndex), in document order;
  // with the longest so far at each, the first that has an element is a binary search away.
  struct NumberedArrays {
    std::vector<Named> arrays;
    std::vector<std::uint64_t> counts;
    std::vector<std::uint64_t> longest;  // the most elements of arrays[0] to arrays[i]
  };
  struct NameIndex {
    std::unordered_map<std::string_view, FirstTwo> exact;
    // Names with a placeholder by the text before it, which starts each element's name;
    // numbered arrays then by the text after it.
    std::unordered_map<std::string_view, std::unordered_map<std::string_view, NumberedArrays>>
        numbered;
    std::unordered_map<std::string_view, std::vector<Named>> listed;  // with a dimIndex
    // Names without their placeholder, for the peripherals.
    std::unordered_map<std::string, Named> plain;
  };
  const NameIndex& index_of(pugi::xml_node parent, std::string_view tag);
  // The first child of the index named `wanted` other than `exclude`: by its name, or with
  // `arrays`, by the name of one of its array's elements too.
  static pugi::xml_node first_named(const NameIndex& index, std::string_view wanted,
                                    pugi::xml_node exclude, bool arrays);
  static void first_numbered(const std::unordered_map<std::string_view, NumberedArrays>& arrays,
                             std::string_view rest, pugi::xml_node exclude, Named& best);

  using BlockIndex = std::unordered_map<std::string_view, std::array<pugi::xml_node_struct*, 2>>;
  const BlockIndex& blocks_in(pugi::xml_node scope);

  pugi::xml_node device_;
  pugi::xml_node peripherals_;
  std::vector<pugi::xml_node> resolving_;
  NodeMap<pugi::xml_node_struct*> bases_;
  NodeMap<bool> warned_;
  // The enumeratedValues blocks of the fields, registers, peripherals and the device
  // searched so far.
  std::unordered_map<pugi::xml_node_struct*, BlockIndex> block_indices_;
  // By parent and tag.
  std::unordered_map<std::uint64_t, NameIndex> name_indices_;
  std::string error_;
};

}  // namespace silkmap::parsers::svd
