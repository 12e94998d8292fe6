// An SVD document as the conversion reads it: the children of each element by the slot they
// fill, with `derivedFrom` resolved. A derived element is a copy of its base (which may
// derive in turn) in which every child the derived element gives replaces the base's
// children of that tag; register and cluster children replace the base's as one group.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "description/svd/node_map.hpp"
#include "description/svd/outline.hpp"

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
  WriteConstraint,
  ResetMask,
  AlternateGroup,
  AlternateRegister,
  AlternateCluster,
  AlternatePeripheral,
  AddressBlocks,  // the first `addressBlock` child
  None,
};
inline constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::None);

// The slot elements of a tag fill in the element that holds them.
Slot slot_of(Tag tag);

enum class Kind : std::uint8_t { Peripheral, Cluster, Register, Field, EnumeratedValues };

// Filled by Tree::resolve.
struct Element {
  const Outline* outline = nullptr;
  Node self = kNoNode;
  std::array<Node, kSlotCount> slots{};

  Node node() const { return self; }
  bool has(Slot slot) const { return slots[static_cast<std::size_t>(slot)] != kNoNode; }
  Node operator[](Slot slot) const { return slots[static_cast<std::size_t>(slot)]; }
  std::string_view text(Slot slot) const { return outline->text((*this)[slot]); }
};

class Tree {
 public:
  explicit Tree(const Outline& outline);

  const Outline& outline() const { return outline_; }
  Node device() const { return outline_.root(); }
  Tag tag(Node node) const { return outline_.tag(node); }
  std::string_view text(Node node) const { return outline_.text(node); }
  // The element's name in messages ("register").
  std::string_view local_name(Node node) const { return name_of(outline_.tag(node)); }

  // The first child element with that tag.
  Node child_element(Node node, Tag tag) const;
  // The first child of `parent` that fills `slot`.
  Node first_in_slot(Node parent, Slot slot) const;
  // The next sibling of `node`, an element that holds elements, that fills `slot` too: the
  // next entry of a group such as the field's `enumeratedValues` blocks or a cluster's
  // registers and clusters.
  Node next_in_slot(Node node, Slot slot) const;

  // `node` with its derivedFrom resolved; false with the error set when its base names
  // nothing or the bases form a loop.
  bool resolve(Kind kind, Node node, Element& out);

  // "PERIPH.CLUSTER.REG.FIELD": the names of the element and of its enclosing ones.
  std::string path_of(Node node) const;

  bool fail(std::string message);
  const std::string& error() const { return error_; }

  // True the first time it is asked about `node`: the conversion may walk the document more
  // than once, and says what it warns about once.
  bool first_warning(Node node);

 private:
  bool find_base(Kind kind, Node node, std::string_view wanted, Node& base);
  Node find_peripheral(std::string_view wanted);
  bool find_register_or_cluster(Kind kind, Node node, std::string_view wanted, Node& found);
  bool find_in_scope(Node scope, Tag member_tag, std::string_view wanted, Node exclude,
                     Node& found);
  bool find_by_path(Node scope, std::string_view path, Tag member_tag, Node exclude, Node& found);
  Node find_field(Node node, std::string_view wanted);
  Node find_enumerated_values(Node node, std::string_view wanted);

  bool is_scope(Node node) const;
  Node enclosing_scope(Node node) const;
  bool names_by_element(Node candidate, std::string_view wanted) const;

  // The children of one parent with one tag, by name, each name's first two in document
  // order (the first other than any one element is among them): every search for a base
  // is a lookup, and each parent's children are read once whatever the number of searches.
  // Elements are numbered in document order, so a node's number is its order too.
  struct Named {
    Node node = kNoNode;
    Node order = ~Node{0};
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
  const NameIndex& index_of(Node parent, Tag tag);
  void add_array(NameIndex& index, Node node, std::string_view name, const Named& named) const;
  // The first child of the index named `wanted` other than `exclude`: by its name, or with
  // `arrays`, by the name of one of its array's elements too.
  Node first_named(const NameIndex& index, std::string_view wanted, Node exclude,
                   bool arrays) const;
  static void first_numbered(const std::unordered_map<std::string_view, NumberedArrays>& arrays,
                             std::string_view rest, Node exclude, Named& best);

  using BlockIndex = std::unordered_map<std::string_view, std::array<Node, 2>>;
  const BlockIndex& blocks_in(Node scope);

  const Outline& outline_;
  Node peripherals_ = kNoNode;
  std::vector<Node> resolving_;
  NodeMap<Node> bases_;
  NodeMap<bool> warned_;
  // The enumeratedValues blocks of the fields, registers, peripherals and the device
  // searched so far.
  std::unordered_map<Node, BlockIndex> block_indices_;
  // By parent and tag.
  std::unordered_map<std::uint64_t, NameIndex> name_indices_;
  std::string error_;
};

}  // namespace silkmap::parsers::svd
